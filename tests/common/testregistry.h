#pragma once

#include <QObject>
#include <functional>
#include <vector>

// Test classes register themselves so one executable per folder can run
// them all; main() runs every class, or only those named on the command
// line with -class NAME (the other arguments go to QTest).
namespace MurelTest {

struct Entry {
    const char *name;
    std::function<QObject *()> create;
};

std::vector<Entry> &registry();

struct Registrar {
    Registrar(const char *name, std::function<QObject *()> create)
    {
        registry().push_back({name, std::move(create)});
    }
};

// A fresh temporary folder and settings file for this process; set up by main().
QString tempRoot();

} // namespace MurelTest

#define MUREL_TEST(Class) \
    static MurelTest::Registrar murelTestRegistrar_##Class(#Class, [] { return new Class; });
