/*
 * Checks the document factory that the plugin gives the host: the file types it offers and the
 * folder its open dialog starts in. The dialog is replaced by a provider that records its
 * arguments and returns a prepared path, so no window has to be answered. One test uses the
 * factory alone. The other starts a whole host, chooses a file, cancels, restarts and deletes the
 * folder, each step relying on the location that the earlier steps left behind.
 */
#include "pluginfixture.h"

#include "core/hostseams.h"
#include "core/mainwindow.h"
#include "dialogs/muoptionsdlg.h"
#include "model/document/mudocument.h"
#include "model/document/mulocationmanager.h"
#include "plugin/mudesignerfactory.h"
#include "ui/mueditor.h"

#include <QDir>
#include <QtTest>

namespace {

// Records what the open dialog was asked and answers with a set file.
class OpenDialogAnswer : public IFileDialogProvider
{
public:
    // Installs itself as the shared provider, and the destructor sets null again, so the object
    // has to live as long as dialogs may be asked for, here across a restart of the host.
    OpenDialogAnswer() { IFileDialogProvider::setInstance(this); }
    ~OpenDialogAnswer() override { IFileDialogProvider::setInstance(nullptr); }
    QString getOpenFileName(QWidget *pParent, const QString &strCaption, const QString &strDir,
                            const QString &strFilter) override
    {
        m_pParent = pParent;
        m_lsCalls << QStringList{strCaption, strDir, strFilter};
        return m_strAnswer;
    }
    QStringList getOpenFileNames(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString getSaveFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString getExistingDirectory(QWidget *, const QString &, const QString &) override { return {}; }

    QString m_strAnswer;
    QWidget *m_pParent = nullptr;
    QList<QStringList> m_lsCalls;
};

} // namespace

class TestDesignerFactory : public QObject
{
    Q_OBJECT
private slots:
    void servesPackagesThenProjects()
    {
        MUDesignerFactory factory;
        // The lists are compared in order, so swapping the two types fails.
        QCOMPARE(factory.getMimeTypes(), QStringList({"murelpack", "murel"}));
        std::unique_ptr<IOptionsDlg> pOptions(factory.createOptionDlg());
        QVERIFY(qobject_cast<MUOptionsDlg *>(pOptions.get()));
        std::unique_ptr<IDocument> pDocument(factory.createDocument());
        QVERIFY(qobject_cast<MUDocument *>(pDocument.get()));
    }

    void openDialogStartsInTheLastFolderAndKeepsTheChoice()
    {
        PluginHost host;
        QVERIFY(host.start());
        auto *pFactory = MainWindow::getDocumentFactory();
        QVERIFY(qobject_cast<MUDesignerFactory *>(pFactory));
        MULocationManager *pLocations = MULocationManager::getInstance();
        // Read before a file is chosen; the last step expects this folder again.
        const QString strDefault = pLocations->getDefaultLocation(MULocationManager::OpenProjectLocation);
        QVERIFY(!strDefault.isEmpty());

        OpenDialogAnswer answer;
        // The folder has to be real, since a remembered folder that is gone gives way to the
        // default. Demo.murel itself is not created.
        QVERIFY(QDir().mkpath(host.path("chosen")));
        answer.m_strAnswer = host.path("chosen/Demo.murel");
        QCOMPARE(pFactory->getOpenFileName(), host.path("chosen/Demo.murel"));
        QCOMPARE(answer.m_pParent, host.window());
        QCOMPARE(answer.m_lsCalls.size(), 1);
        QCOMPARE(answer.m_lsCalls.at(0).at(0), QStringLiteral("Open Project"));
        QCOMPARE(answer.m_lsCalls.at(0).at(2),
                 QStringLiteral("Supported Files (*.murel *.murelpack);;Project Files (*.murel);;Package Files (*.murelpack)"));
        // Written at once, not at shut-down.
        QSettings settings(host.settingsPath(), QSettings::IniFormat);
        ExtensionSystem::PluginManager::settings()->sync();
        QCOMPARE(settings.value("LocationHistory/1").toString(), host.path("chosen"));

        // Cancelling starts in the same folder and keeps it.
        answer.m_strAnswer.clear();
        QCOMPARE(pFactory->getOpenFileName(), QString());
        // A record holds caption, folder and filter, so at(1).at(1) is the start folder of the
        // second call.
        QCOMPARE(answer.m_lsCalls.at(1).at(1), host.path("chosen"));
        QCOMPARE(pLocations->getHistoryLocation(MULocationManager::OpenProjectLocation), host.path("chosen"));

        // After a restart too; a deleted folder falls back to the default.
        host.stop();
        QVERIFY(host.start());
        // Fetched again, so that the pointer from before stop() is not used after the restart.
        pFactory = MainWindow::getDocumentFactory();
        pFactory->getOpenFileName();
        QCOMPARE(answer.m_lsCalls.at(2).at(1), host.path("chosen"));
        QVERIFY(QDir(host.path("chosen")).removeRecursively());
        pFactory->getOpenFileName();
        QCOMPARE(answer.m_lsCalls.at(3).at(1), strDefault);
    }
};

MUREL_TEST(TestDesignerFactory)
#include "tst_factory.moc"
