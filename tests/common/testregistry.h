#pragma once

#include <QObject>
#include <functional>
#include <vector>

// Test classes register themselves so one executable can run many of them;
// main() runs every class, or only those the command line selects: -class
// NAME, or -folder PATH for the classes whose source lies in tests/PATH
// (the other arguments go to QTest).
namespace MurelTest {

struct Entry {
    const char *name;
    // The source file that registered the class, as the compiler named it.
    const char *file;
    std::function<QObject *()> create;
};

std::vector<Entry> &registry();

struct Registrar {
    Registrar(const char *name, const char *file, std::function<QObject *()> create)
    {
        registry().push_back({name, file, std::move(create)});
    }
};

// A fresh temporary folder and settings file for this process; set up by main().
QString tempRoot();

} // namespace MurelTest

#define MUREL_TEST(Class) \
    static MurelTest::Registrar murelTestRegistrar_##Class(#Class, __FILE__, [] { return new Class; });
