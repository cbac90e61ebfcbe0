#pragma once

#include "commands/muactiontable.h"

#include <QString>
#include <QStringList>

namespace MurelTest {

// While it lives, the command layer's refusals are collected here instead of
// failing the test: for tests that hand an action wrong operands on purpose
// and check that it is refused.
class ExpectRefusals
{
public:
    ExpectRefusals() : m_pPrevious(MUActionTable::setRefusalHook(&ExpectRefusals::record)) { seenList().clear(); }
    ~ExpectRefusals() { MUActionTable::setRefusalHook(m_pPrevious); }
    ExpectRefusals(const ExpectRefusals &) = delete;
    ExpectRefusals &operator=(const ExpectRefusals &) = delete;

    QStringList seen() const { return seenList(); }
    int count() const { return seenList().size(); }

private:
    static QStringList &seenList()
    {
        static QStringList ls;
        return ls;
    }
    static void record(const QString &strWhy) { seenList().append(strWhy); }

    MUActionTable::RefusalHook m_pPrevious;
};

} // namespace MurelTest
