#pragma once

#include "inspectorfixture.h"

#include <QAbstractSpinBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

// An inspector holding the real page of one page id, expanded and shown.
struct PageInspector {
    MUInspector inspector{nullptr};
    MUInspectorPageInfo *pInfo = nullptr;

    explicit PageInspector(int nPageId)
    {
        pInfo = new MUInspectorPageInfo(*inspectorPageRow(nPageId), QStringLiteral("Page"), &inspector);
        inspector.addItem(pInfo, true);
        inspector.resize(500, 700);
        inspector.show();
    }
    template <class Page>
    Page *page() const
    {
        return static_cast<Page *>(pInfo->getContentPage());
    }
    template <class W>
    W *find(const char *pszName) const
    {
        W *pWidget = pInfo->getContentPage()->findChild<W *>(QLatin1String(pszName));
        if (!pWidget)
            qWarning("no widget %s", pszName);
        return pWidget;
    }
};

// The "values" of the element's record of a layout in its saved JSON.
inline QJsonObject respValues(MUElement *pElement, LayoutKey layout)
{
    QJsonObject joElement;
    pElement->serialize(joElement);
    for (const QJsonValue &jv : joElement.value(QStringLiteral("respProps")).toArray()) {
        const QJsonObject jo = jv.toObject();
        if (jo.value(QStringLiteral("hLayoutId")).toInt() == layout.first
            && jo.value(QStringLiteral("vLayoutId")).toInt() == layout.second)
            return jo.value(QStringLiteral("values")).toObject();
    }
    return {};
}

inline bool ownsProperty(MUElement *pElement, LayoutKey layout, int nProperty)
{
    return respValues(pElement, layout).value(QStringLiteral("inherit")).toArray().contains(nProperty);
}

// Types a value into a spin box as the author does: text, then Enter.
inline void typeInto(QAbstractSpinBox *pBox, const QString &strText)
{
    pBox->setFocus();
    pBox->selectAll();
    QTest::keyClicks(pBox, strText);
    QTest::keyClick(pBox, Qt::Key_Return);
}

inline QString lastUndoText(QUndoStack *pStack)
{
    return pStack->count() ? pStack->text(pStack->count() - 1) : QString();
}
