#pragma once

#include "panels/media/mumediainfogetter.h"

#include <QCoreApplication>
#include <QEvent>

// The media probe's page goes with its test: the next test starts its own.
inline void dropMediaProbe()
{
    MUMediaInfoGetter *pGetter = MUMediaInfoGetter::getInstance();
    QMetaObject::invokeMethod(pGetter, "destroyWebView");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
