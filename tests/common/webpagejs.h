#pragma once

#include <QElapsedTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QtTest>

// Runs strScript in the page and waits up to ten seconds for its result;
// an invalid variant when none came.
inline QVariant evalJs(QWebEnginePage *pPage, const QString &strScript)
{
    QVariant vResult;
    bool bDone = false;
    pPage->runJavaScript(strScript, [&](const QVariant &v) {
        vResult = v;
        bDone = true;
    });
    QElapsedTimer timer;
    timer.start();
    while (!bDone && timer.elapsed() < 10000)
        QTest::qWait(10);
    return vResult;
}

// Polls strCondition for about twenty seconds until it is true.
inline bool waitJs(QWebEnginePage *pPage, const QString &strCondition)
{
    for (int i = 0; i < 200; ++i) {
        if (evalJs(pPage, strCondition).toBool())
            return true;
        QTest::qWait(100);
    }
    return false;
}
