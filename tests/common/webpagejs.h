#pragma once

#include <memory>

#include <QVariant>
#include <QWebEnginePage>
#include <QtTest>

#include "waits.h"

// Runs strScript in the page and waits for its result; an invalid variant
// when none came before the hang guard.
inline QVariant evalJs(QWebEnginePage *pPage, const QString &strScript)
{
    // Shared, so that an answer arriving after a hang still has somewhere to go.
    auto pAnswer = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
    pPage->runJavaScript(strScript, [pAnswer](const QVariant &v) {
        pAnswer->second = v;
        pAnswer->first = true;
    });
    if (!waitUntil([&] { return pAnswer->first; }))
        qWarning("evalJs: no answer from the page for %s", qPrintable(strScript.left(120)));
    return pAnswer->second;
}

// Asks the page until strCondition is true; false when the hang guard ran
// out first.
inline bool waitJs(QWebEnginePage *pPage, const QString &strCondition)
{
    return waitUntil([&] { return evalJs(pPage, strCondition).toBool(); });
}
