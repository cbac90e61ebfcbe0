#pragma once

#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>

// A scene with its defaults, appended to the symbol's scene manager.
inline MUScene *appendScene(MUSymbol &symbol, const QString &strName)
{
    auto *pScene = new MUScene();
    pScene->initDefault();
    pScene->setName(strName);
    symbol.getSceneManager()->addScene(pScene, symbol.getSceneManager()->getScenes().size());
    return pScene;
}

// An element of a kind under pParent (the scene itself when null), at x.
inline MUElement *appendElement(MUScene *pScene, MU::ElementType eType, double dX, double dY,
                                MUElement *pParent = nullptr)
{
    MUElement *pElement = MUElementFactory::createElement(eType);
    pElement->setPositionX(dX);
    pElement->setPositionY(dY);
    pScene->addElement(pElement, -1, pParent);
    return pElement;
}

// Makes pScene the current scene and selects exactly the given elements.
inline void selectOnly(MUScene *pScene, const QList<MUElement *> &lsElements)
{
    pScene->setSelected(true);
    QList<MUElement *> lsAll;
    MUElement::getAllChildren(pScene, lsAll);
    for (MUElement *pElement : lsAll)
        pElement->setSelected(false);
    // Ancestors of a selected element are on the selection path too.
    for (MUElement *pElement : lsElements) {
        for (MUElement *p = pElement; p && p != pScene; p = p->getParent())
            p->setSelected(true);
    }
}

inline QByteArray toBinary(const QJsonArray &ja)
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    return QJsonDocument(ja).toBinaryData();
    QT_WARNING_POP
}

inline QJsonArray fromBinary(const QByteArray &ba)
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    return QJsonDocument::fromBinaryData(ba).array();
    QT_WARNING_POP
}

inline QByteArray clipboardBytes(const char *pszFormat)
{
    const QMimeData *pData = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    return pData ? pData->data(QString::fromLatin1(pszFormat)) : QByteArray();
}
