// Shows the web-fonts dialog against a loopback stand-in for the service
// (a small catalogue, DejaVu files as fonts) for the dialog's screenshot:
//   scripts/screenshot.sh -x "MUREL_RESOURCE_PATH=$PWD/build/bin build/tests/tools/webfontsdialogshow 25 & sleep 12"
#include "../common/loopbackhttpserver.h"

#include "core/webengineprocess.h"
#include "model/resources/mufontutils.h"
#include "model/resources/munetworkaccessmanager.h"
#include "widgets/webfonts/muaddgooglefontdialog.h"
#include "dialogs/muuiservices.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

void designerInitResources();

int main(int argc, char** argv)
{
    // The dialog's preview is a page of ours.
    WebEngineProcess::prepare();
    QApplication app(argc, argv);
    designerInitResources();
    MUUiServices::install();
    const int nSeconds = argc > 1 ? QString(argv[1]).toInt() : 20;

    LoopbackHttpServer server;
    const QString strBase = server.baseUrl().toString();
    QJsonArray jaItems;
    const QList<QPair<QString, QString>> lsFonts{{"DejaVu Sans", "sans-serif"}, {"DejaVu Serif", "serif"},
                                                 {"DejaVu Sans Mono", "monospace"}};
    for (int i = 0; i < lsFonts.size(); ++i) {
        QFile file(muFindInstalledFontFile(lsFonts.at(i).first, false, false));
        file.open(QIODevice::ReadOnly);
        server.setRoute(QString("/fonts/%1.ttf").arg(i), 200, "font/ttf", file.readAll());
        jaItems.append(QJsonObject{{"family", lsFonts.at(i).first}, {"category", lsFonts.at(i).second},
                                   {"subsets", QJsonArray{"latin", "latin-ext", "cyrillic", "greek"}},
                                   {"variants", QJsonArray{"regular", "italic", "700", "700italic"}},
                                   {"files", QJsonObject{{"regular", QString("%1/fonts/%2.ttf").arg(strBase).arg(i)}}}});
    }
    for (const char* pszName : {"Sample Display", "Sample Hand", "Sample Grotesk", "Sample Slab", "Sample Script"})
        jaItems.append(QJsonObject{{"family", pszName}, {"category", "display"}, {"subsets", QJsonArray{"latin"}},
                                   {"variants", QJsonArray{"regular"}}, {"files", QJsonObject{}}});
    server.setRoute("/webfonts/v1/webfonts", 200, "application/json",
                    QJsonDocument(QJsonObject{{"items", jaItems}}).toJson());
    server.setRoute("/css", 200, "text/css",
                    QString("@font-face { font-family: 'DejaVu Sans'; src: url(%1/fonts/0.ttf); }").arg(strBase).toUtf8());
    MUWebFontServiceConfig config;
    config.urlCatalogue = server.baseUrl();
    config.urlFontFiles = server.baseUrl();
    config.urlStyleSheet = server.baseUrl();
    config.strApiKey = "sample";
    MUNetworkAccessManager::getInstance()->setServiceConfig(config);

    MUAddGoogleFontDialog dialog(nullptr);
    // Two fonts are picked once the catalogue is listed; queued, so that the
    // list is complete before the picking starts.
    bool bPicked = false;
    QObject::connect(dialog.getFontList()->model(), &QAbstractItemModel::rowsInserted, &dialog,
                     [&dialog, &bPicked]() {
                         if (bPicked || dialog.getFontList()->count() < 2)
                             return;
                         bPicked = true;
                         dialog.getFontList()->setCurrentRow(1);
                         dialog.onAddFontToList();
                         dialog.getFontList()->setCurrentRow(0);
                         dialog.onAddFontToList();
                     },
                     Qt::QueuedConnection);
    dialog.show();
    // How long the dialog stays up for the screenshot, not a wait for it.
    QTimer::singleShot(nSeconds * 1000, &app, &QCoreApplication::quit);
    return app.exec();
}
