/*
 * Tests importing scripts and style sheets by address, changing such an address, and the dialog
 * that sets include order and inclusion. The address dialog asks the server from within accept(),
 * running an event loop meanwhile, so TinyHttpServer can answer from the same thread. Where a
 * panel action opens a modal dialog, a ModalHook made beforehand fills it in and closes it from
 * inside that dialog's loop. The results are read from the resource manager, the undo stack and,
 * for the order dialog, from a ParamLog that shows which commands one undo step consisted of.
 */
#include "resourcepanelfixture.h"
#include "waits.h"

#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"
#include "commands/muupdateviewinfo.h"
#include "panels/resources/muaddresourcesurldialog.h"
#include "panels/resources/muorderresourcesuidialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// A loopback HTTP server: "/missing.js" is 404, "/huge.js" announces
// 200 MiB, sends one kilobyte and holds the rest for good, anything else is
// a small 200.
struct TinyHttpServer {
    QTcpServer server;
    // Counts the answers handed to the sockets, headers included, over all connections.
    qint64 nBytesSent = 0;
    // Connections the client has not closed yet.
    int nOpen = 0;
    TinyHttpServer()
    {
        // No port is given, so the system picks a free one and test runs cannot collide. url()
        // asks the server for the number afterwards.
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            QTcpSocket *pSocket = server.nextPendingConnection();
            ++nOpen;
            QObject::connect(pSocket, &QTcpSocket::disconnected, &server, [this] { --nOpen; });
            // One buffer per connection, since a request may arrive in several pieces. It has to
            // outlive this lambda, so it lies on the heap and is freed when its socket is
            // destroyed.
            auto *pBuffer = new QByteArray;
            QObject::connect(pSocket, &QObject::destroyed, [pBuffer] { delete pBuffer; });
            QObject::connect(pSocket, &QTcpSocket::readyRead, pSocket, [this, pSocket, pBuffer] {
                pBuffer->append(pSocket->readAll());
                // A blank line ends the request header. Until it has arrived the path may be cut
                // off, so nothing is answered yet.
                if (!pBuffer->contains("\r\n\r\n"))
                    return;
                // The request line "GET /lib.js HTTP/1.1" split at spaces has "/lib.js" at index
                // 1.
                const QByteArray baPath = pBuffer->split(' ').value(1);
                QByteArray baAnswer;
                if (baPath == "/missing.js") {
                    baAnswer = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
                } else if (baPath == "/huge.js") {
                    // 209715200 is 200 * 1024 * 1024. Just 1024 bytes follow the header, so a
                    // client that wants the whole body keeps waiting.
                    baAnswer = "HTTP/1.1 200 OK\r\nContent-Length: 209715200\r\n\r\n" + QByteArray(1024, 'x');
                } else {
                    // The length has to match the two bytes of ";;", or the client would take the
                    // answer as unfinished.
                    baAnswer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n;;";
                }
                nBytesSent += baAnswer.size();
                pSocket->write(baAnswer);
            });
            // The signal comes from the socket itself, so it is deleted later and not on the spot.
            // Its destruction then frees the buffer.
            QObject::connect(pSocket, &QTcpSocket::disconnected, pSocket, &QObject::deleteLater);
        });
    }
    QString url(const QString &strPath) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(strPath);
    }
};

// Runs fn on the next modal dialog, then lets it go on.
struct ModalHook {
    // The hook must be made before the call that opens the dialog, because that call does not
    // return until the dialog is closed. It serves one dialog; a second opening needs a new hook.
    QTimer timer;
    bool bSeen = false;
    explicit ModalHook(std::function<void(QDialog *)> fn)
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this, fn] {
            auto *pDialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!pDialog)
                return;
            // Stopped before fn runs, because fn may call accept(), which runs an event loop
            // during the address check. A timer still ticking there would call fn again for the
            // same dialog.
            timer.stop();
            bSeen = true;
            fn(pDialog);
        });
        timer.start();
    }
};

// Records the include and order commands announced by the document while this object lives.
// lsEntries and lsResources grow together, so the same index in both belongs to the same command.
struct ParamLog {
    QList<QPair<int, QVariant>> lsEntries; // action id, second parameter
    QList<MUResource *> lsResources;
    QMetaObject::Connection connection;
    explicit ParamLog(MUDocument *pDocument)
    {
        connection = QObject::connect(pDocument, &IDocument::dataChanged, [this](QObject *pInfo) {
            auto *pUpdate = dynamic_cast<MUUpdateViewInfo *>(pInfo);
            // dataChanged also carries other kinds of objects, for which the cast gives null. The
            // two parameters read below must exist: the resource at 0 and the new value at 1.
            if (!pUpdate || !pUpdate->params || pUpdate->params->size() < 2)
                return;
            if (pUpdate->cmd != MUCommandAction::IncludeResource && pUpdate->cmd != MUCommandAction::ChangeIncludeOrder)
                return;
            lsResources << pUpdate->params->at(0)->getAsResource();
            // Inclusion carries a bool and the order command an index, so the value is wrapped in
            // a QVariant to fit one list.
            const QVariant v = pUpdate->cmd == MUCommandAction::IncludeResource
                                   ? QVariant(pUpdate->params->at(1)->getAsBool())
                                   : QVariant(pUpdate->params->at(1)->getAsInt());
            lsEntries << qMakePair(pUpdate->cmd, v);
        });
    }
    // The document may live longer than the log; without this its next signal would write into a
    // destroyed object.
    ~ParamLog() { QObject::disconnect(connection); }
};

// The ordered list still holds resources that were deleted or whose import was undone, merely
// marked as such. They are skipped here and the order of the others is kept.
QList<MUResource *> liveJs(MUResourceManager *pManager)
{
    QList<MUResource *> ls;
    for (MUResource *pResource : pManager->getOrderedJsResources()) {
        if (!pResource->isDeleted())
            ls << pResource;
    }
    return ls;
}

} // namespace

class TestResourceUrlOrder : public QObject
{
    Q_OBJECT
private slots:
    void urlCheck_data()
    {
        QTest::addColumn<QString>("strPath");
        QTest::addColumn<bool>("bAccepted");
        QTest::newRow("ok") << "/lib.js" << true;
        QTest::newRow("missing") << "/missing.js" << false;
        QTest::newRow("untouched") << "" << false;
    }
    void urlCheck()
    {
        QFETCH(QString, strPath);
        QFETCH(bool, bAccepted);
        TinyHttpServer http;
        MUMessageBoxResponder boxes;
        MUAddResourcesURLDialog dialog(nullptr, Qt::Dialog);
        QCOMPARE(dialog.getURL(), QStringLiteral("https://"));
        QVERIFY(dialog.isJSType());
        if (!strPath.isEmpty())
            dialog.setURL(http.url(strPath));
        // Read before accept(), so the warning is compared with the address that was really
        // checked, the untouched default included.
        const QString strURL = dialog.getURL();
        dialog.accept();
        // The check is over when accept() returns, so the result can be read at once. A refusal
        // shows one warning and does not end the dialog as Accepted.
        QCOMPARE(dialog.result() == QDialog::Accepted, bAccepted);
        QCOMPARE(boxes.count(), bAccepted ? 0 : 1);
        if (!bAccepted) {
            QCOMPARE(boxes.requests().first().m_eKind, MUMessageBoxRequest::Warning);
            QCOMPARE(boxes.requests().first().m_strText, QStringLiteral("File doesn't exist.\n") + strURL);
            QCOMPARE(boxes.requests().first().m_buttons, MUPrompt::Buttons(MUPrompt::Close));
        }
    }

    void hugeAnswerIsNotRead()
    {
        TinyHttpServer http;
        MUMessageBoxResponder boxes;
        MUAddResourcesURLDialog dialog(nullptr, Qt::Dialog);
        dialog.setURL(http.url("/huge.js"));
        dialog.accept();
        // The rest of the body never comes: a check that waited for it
        // would end in the transfer timeout and refuse the address.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The one kilobyte of body and the short header stay below 4096, which shows that the
        // server really held the rest back.
        QVERIFY(http.nBytesSent < 4096);
        QVERIFY(!dialog.isChecking());
        // The body is not wanted: the client hangs up.
        QVERIFY(waitUntil([&] { return http.nOpen == 0; }));
    }

    void okIsOffWhileChecking()
    {
        TinyHttpServer http;
        MUMessageBoxResponder boxes;
        MUAddResourcesURLDialog dialog(nullptr, Qt::Dialog);
        dialog.setURL(http.url("/lib.js"));
        // Both values start as the opposite of what is expected during the check, so the test
        // fails if the timer below never fires inside accept().
        bool bOkEnabled = true, bChecking = false;
        // accept() does not return before the check is done, so the state in between can be seen
        // only from its event loop. The zero timer is queued first and fires there.
        QTimer::singleShot(0, [&] {
            bOkEnabled = dialog.m_pButtonBox->button(QDialogButtonBox::Ok)->isEnabled();
            bChecking = dialog.isChecking();
        });
        dialog.accept();
        QVERIFY(bChecking);
        QVERIFY(!bOkEnabled);
        QVERIFY(dialog.m_pButtonBox->button(QDialogButtonBox::Ok)->isEnabled());
    }

    void panelFilterFixesTheType_data()
    {
        QTest::addColumn<int>("nFilter");
        QTest::addColumn<bool>("bJs");
        QTest::addColumn<bool>("bEnabled");
        // With the panel on CSS the dialog starts on CSS and both radio buttons are off; with all
        // types shown it starts on JavaScript and the user may choose.
        QTest::newRow("css") << int(MUResource::ResourceCss) << false << false;
        QTest::newRow("js") << int(MUResource::ResourceJs) << true << false;
        QTest::newRow("all") << -1 << true << true;
    }
    void panelFilterFixesTheType()
    {
        QFETCH(int, nFilter);
        QFETCH(bool, bJs);
        QFETCH(bool, bEnabled);
        ResourcePanelFixture fx;
        fx.activate();
        fx.pPanel->setCurrentResourceType(nFilter);
        // Set to the wrong values on purpose: if another kind of dialog came up, the cast in the
        // hook fails, the values stay and the comparisons report it.
        bool bSeenJs = !bJs, bSeenEnabled = !bEnabled;
        ModalHook hook([&](QDialog *pDialog) {
            auto *pUrl = qobject_cast<MUAddResourcesURLDialog *>(pDialog);
            if (pUrl) {
                bSeenJs = pUrl->isJSType();
                bSeenEnabled = pUrl->m_pJSRb->isEnabled() && pUrl->m_pCSSRb->isEnabled();
            }
            pDialog->reject();
        });
        fx.pPanel->fromUrlAction()->trigger();
        QVERIFY(hook.bSeen);
        QCOMPARE(bSeenJs, bJs);
        QCOMPARE(bSeenEnabled, bEnabled);
        QCOMPARE(fx.undo()->count(), 0);
    }

    void importNamesAndUndo()
    {
        TinyHttpServer http;
        ResourcePanelFixture fx;
        fx.activate();
        // Imports one address through the panel and returns the newest script, found as the last
        // live one in include order. With no script at all the index is -1, for which value()
        // gives null.
        const auto import = [&](const QString &strURL) {
            ModalHook hook([strURL](QDialog *pDialog) {
                static_cast<MUAddResourcesURLDialog *>(pDialog)->setURL(strURL);
                pDialog->accept();
            });
            fx.pPanel->fromUrlAction()->trigger();
            return liveJs(fx.manager()).value(liveJs(fx.manager()).size() - 1);
        };
        MUResource *pLib = import(http.url("/dist/lib.min.js"));
        QVERIFY(pLib);
        // The name is the last part of the path without its final suffix, so "lib.min.js" keeps
        // the inner dot and becomes "lib.min".
        QCOMPARE(pLib->getName(), QStringLiteral("lib.min"));
        QCOMPARE(pLib->getFileName(), http.url("/dist/lib.min.js"));
        QCOMPARE(fx.undo()->text(fx.undo()->count() - 1), QStringLiteral("Import Resources"));
        QVERIFY(fx.listed().contains(pLib));
        auto *pOther = dynamic_cast<MUOtherResource *>(pLib);
        QVERIFY(pOther && pOther->getResourceType() == MUOtherResource::JsUrl);
        QVERIFY(pOther->isIncludeResource());

        MUResource *pSite = import(http.url("/"));
        // The whole address, made a valid name by the add actions.
        QCOMPARE(pSite->getName(), http.url("/").replace(':', '_').replace('/', '_'));

        // Importing an address twice does not reuse the first resource. A second one is made, and
        // it must get a name of its own.
        MUResource *pAgain = import(http.url("/dist/lib.min.js"));
        QVERIFY(pAgain != pLib);
        QVERIFY(pAgain->getName() != pLib->getName());

        // Takes back just the last import. The object still exists and is marked deleted, so
        // pAgain can be read below.
        fx.undo()->undo();
        QVERIFY(pAgain->isDeleted());
        QVERIFY(!fx.listed().contains(pAgain));
        QVERIFY(!liveJs(fx.manager()).contains(pAgain));
    }

    void previewUrlChangesTheAddress()
    {
        TinyHttpServer http;
        ResourcePanelFixture fx;
        auto *pCss = new MUOtherResource;
        pCss->setResourceType(MUOtherResource::CssUrl);
        pCss->setType(MUResource::ResourceCss);
        pCss->setName("site");
        pCss->setFileName(http.url("/a.css"));
        fx.manager()->addResource(pCss);
        fx.activate();
        fx.select({pCss});
        bool bFixed = false;
        {
            // The first round accepts the address unchanged, which must leave the undo stack
            // empty. The type is fixed, as the resource already is a style sheet.
            ModalHook hook([&](QDialog *pDialog) {
                auto *pUrl = static_cast<MUAddResourcesURLDialog *>(pDialog);
                bFixed = !pUrl->isJSType() && !pUrl->m_pJSRb->isEnabled() && pUrl->getURL() == http.url("/a.css");
                pDialog->accept();
            });
            fx.pPanel->onItemDoubleClicked(fx.pPanel->itemOf(pCss));
            QVERIFY(hook.bSeen);
        }
        QVERIFY(bFixed);
        QCOMPARE(fx.undo()->count(), 0);
        {
            // The second round enters another address, which is one undoable change. Undoing it
            // has to bring back the old address.
            ModalHook hook([&](QDialog *pDialog) {
                static_cast<MUAddResourcesURLDialog *>(pDialog)->setURL(http.url("/b.css"));
                pDialog->accept();
            });
            fx.pPanel->onItemDoubleClicked(fx.pPanel->itemOf(pCss));
        }
        QCOMPARE(fx.undo()->count(), 1);
        QCOMPARE(fx.undo()->text(0), QStringLiteral("Change Resource URL"));
        QCOMPARE(pCss->getFileName(), http.url("/b.css"));
        fx.undo()->undo();
        QCOMPARE(pCss->getFileName(), http.url("/a.css"));
    }

    void orderIsOneCommand()
    {
        ResourcePanelFixture fx;
        QList<MUOtherResource *> ls;
        for (const char *pszName : {"A.js", "B.js", "C.js", "D.js"}) {
            auto *p = fx.addCode(MUResource::ResourceJs, MUOtherResource::JsFile, pszName);
            QVERIFY(p);
            // Starting as included makes the later unchecking of B a real change that needs a
            // command.
            p->setIncludeResource(true);
            ls << p;
        }
        ls.at(3)->setDeleted(true); // not listed, counts for no index
        fx.activate();
        MUOrderResourcesUIDialog dialog(nullptr, Qt::Dialog);
        dialog.setDocument(fx.pDocument.get());
        dialog.setResourceType(-1);
        QTableWidget *pTable = dialog.currentTable();
        QCOMPARE(pTable, dialog.m_pListJSResourceWidget);
        // Four files were added, but D is marked deleted and gets no row. The first row is current
        // at the start, so just moving down is possible.
        QCOMPARE(pTable->rowCount(), 3);
        QVERIFY(!dialog.moveUpAction()->isEnabled());
        QVERIFY(dialog.moveDownAction()->isEnabled());
        pTable->selectRow(2);
        QVERIFY(dialog.moveUpAction()->isEnabled());
        QVERIFY(!dialog.moveDownAction()->isEnabled());
        dialog.show();
        // The shortcut is sent as a key press to the window, so the window has to be active before
        // the key can reach the action.
        QVERIFY(QTest::qWaitForWindowActive(&dialog, kHangGuardMs));
        pTable->setFocus();
        // Ctrl+Up and the action each move C up by one row: A B C becomes A C B, then C A B. B is
        // therefore in the last row when it is unchecked.
        QTest::keyClick(&dialog, Qt::Key_Up, Qt::ControlModifier);
        dialog.moveUpAction()->trigger();
        QCOMPARE(pTable->item(0, 0)->text(), QStringLiteral("C"));
        QCOMPARE(pTable->item(1, 0)->text(), QStringLiteral("A"));
        pTable->item(2, 0)->setCheckState(Qt::Unchecked); // B

        // Switching the type keeps the arrangement.
        dialog.typeBox()->setCurrentIndex(1);
        QCOMPARE(dialog.currentTable(), dialog.m_pListCSSResourceWidget);
        QVERIFY(dialog.m_pListJSResourceWidget->isHidden());
        dialog.typeBox()->setCurrentIndex(0);
        QCOMPARE(pTable->item(0, 0)->text(), QStringLiteral("C"));

        // A picture for a person to look at, with MUREL_SHOT_DIR set.
        const QByteArray baShots = qgetenv("MUREL_SHOT_DIR");
        if (!baShots.isEmpty()) {
            // The layout follows the type switch through posted requests.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            dialog.grab().save(QString::fromLocal8Bit(baShots) + QStringLiteral("/orderdialog.png"));
        }

        // Made after the setup, so it holds nothing but the commands that accepting the dialog
        // sends.
        ParamLog log(fx.pDocument.get());
        emit dialog.buttonBox->accepted();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(fx.undo()->count(), 1);
        QCOMPARE(fx.undo()->text(0), QStringLiteral("Change Resource Inclusion"));
        // Exclusion of B first, then C to index 0; A needs nothing.
        QCOMPARE(log.lsResources, (QList<MUResource *>{ls.at(1), ls.at(2)}));
        QCOMPARE(log.lsEntries.at(0).first, int(MUCommandAction::IncludeResource));
        QCOMPARE(log.lsEntries.at(1).first, int(MUCommandAction::ChangeIncludeOrder));
        // B is excluded but keeps its place in the order. Moving C to the front already gives C,
        // A, B, which is why one order command is enough.
        QCOMPARE(liveJs(fx.manager()), (QList<MUResource *>{ls.at(2), ls.at(0), ls.at(1)}));
        QVERIFY(!ls.at(1)->isIncludeResource());
        // One undo has to restore both the order and the inclusion of B, since the two commands
        // were submitted as one step.
        fx.undo()->undo();
        QCOMPARE(liveJs(fx.manager()), (QList<MUResource *>{ls.at(0), ls.at(1), ls.at(2)}));
        QVERIFY(ls.at(1)->isIncludeResource());
    }

    void unchangedOrCancelledSubmitsNothing_data()
    {
        QTest::addColumn<bool>("bOk");
        QTest::newRow("ok") << true;
        QTest::newRow("cancel") << false;
    }
    void unchangedOrCancelledSubmitsNothing()
    {
        QFETCH(bool, bOk);
        ResourcePanelFixture fx;
        auto *pCss = fx.addCode(MUResource::ResourceCss, MUOtherResource::CssFile, "a.css");
        auto *pCss2 = fx.addCode(MUResource::ResourceCss, MUOtherResource::CssFile, "b.css");
        QVERIFY(pCss && pCss2);
        fx.activate();
        // The filter of the panel decides which table the order dialog opens with, which the hook
        // checks as bCssShown.
        fx.pPanel->setCurrentResourceType(MUResource::ResourceCss);
        bool bCssShown = false;
        ModalHook hook([&](QDialog *pDialog) {
            auto *pOrder = static_cast<MUOrderResourcesUIDialog *>(pDialog);
            bCssShown = pOrder->currentTable() == pOrder->m_pListCSSResourceWidget
                        && pOrder->m_pListCSSResourceWidget->rowCount() == 2;
            // In the cancel row something is moved first, so there is a change to throw away. In
            // the ok row the table stays as it was, so accepting it has nothing to submit.
            if (!bOk)
                pOrder->moveDownAction()->trigger();
            emit(bOk ? pOrder->buttonBox->accepted() : pOrder->buttonBox->rejected());
        });
        fx.pPanel->m_pActOrderResources->trigger();
        QVERIFY(hook.bSeen);
        QVERIFY(bCssShown);
        QCOMPARE(fx.undo()->count(), 0);
    }
};

MUREL_TEST(TestResourceUrlOrder)
#include "tst_resourceurlorder.moc"
