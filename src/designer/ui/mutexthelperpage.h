#pragma once

#include "core/pagechannel.h"
#include "model/services/mutextprocessingservice.h"
#include "model/util/isingleton.h"
#include "ui/mupagerequest.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

class QWebChannel;
class QWebEnginePage;

// The hidden page of the resource folder that strips formats from text
// HTML for the command queue. The page connects to the channel's server;
// each load of it finds the processor under a name of its own
// ("text_processor@<scope>", told in its address with the channel address
// it connects through), published only while that load is open and reached
// by no other page (see MUPageChannel), so that a page closed or replaced
// reaches it no more.
class MUTextHelperPage : public QObject, public MUTextProcessingService, public ISingleton<MUTextHelperPage>
{
    Q_OBJECT
    friend class ISingleton<MUTextHelperPage>;

public:
    explicit MUTextHelperPage(QObject *parent = nullptr);
    ~MUTextHelperPage() override;

    // The channel the page's processor is registered on, whose pages connect
    // to urlServer. The main window's by default; a program without one may
    // attach its own.
    void attachChannel(QWebChannel *pChannel, const QUrl &urlServer);

    void setProcessor(QObject *pProcessor) override;
    bool openPage(std::function<void(bool)> fnLoaded) override;
    void closePage(bool bDeferred) override;
    bool hasPage() const override { return m_pWebPage != nullptr; }
    quint64 ask(int nTimeoutMs, MUTextRequestDone fnDone) override;
    bool answer(quint64 nTicket, const QString &strAnswer) override;
    void drop(quint64 nTicket) override;

    QWebEnginePage *webPage() const { return m_pWebPage; }
    // The local page address, with the channel's address and the name the
    // page finds the processor under as its query.
    QUrl pageUrl() const;
    // The processor's name for the page open now; empty without a page.
    QString processorName() const { return m_published.name(); }

private:
    void attachHostChannel();
    QUrl serverUrl() const;

    QWebEnginePage *m_pWebPage = nullptr;
    QPointer<QWebChannel> m_pChannel;
    QPointer<QObject> m_pProcessor;
    QUrl m_urlServer;
    MUPageChannel m_published;
    // The open page's first load has finished: a later start is a reload.
    bool m_bLoaded = false;
    // Last, so that it goes first: no answer reaches members already gone.
    MUPageRequester m_requests;
};
