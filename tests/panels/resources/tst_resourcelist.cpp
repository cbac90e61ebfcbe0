#include "resourcepanelfixture.h"
#include "waits.h"

#include "model/document/mufunction.h"
#include "model/resources/mufontresource.h"

#include <QJsonDocument>
#include <QLineEdit>
#include <QMimeData>
#include <QPixmapCache>
#include <QValidator>
#include <QAction>
#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

class TestResourceList : public QObject
{
    Q_OBJECT
private slots:
    void dragOfImageAndScript()
    {
        ResourcePanelFixture fx;
        MUResource *pImage = fx.addImage("pic", 160, 120);
        MUOtherResource *pJs = fx.addCode(MUResource::ResourceJs, MUOtherResource::JsFile, "lib.js");
        fx.activate();
        fx.pPanel->updateResourceIcon(fx.pPanel->itemOf(pImage));
        fx.pPanel->updateResourceIcon(fx.pPanel->itemOf(pJs));
        const QList<QListWidgetItem *> lsItems{fx.pPanel->itemOf(pImage), fx.pPanel->itemOf(pJs)};
        std::unique_ptr<QMimeData> pData(fx.list()->mimeData(lsItems));
        QVERIFY(pData);
        QCOMPARE(pData->formats(), QStringList{"murel-resource"});
        QCOMPARE(pData->data("murel-resource"), QByteArray::number(pImage->getId()).prepend('[').append(']'));

        const QImage drag = fx.list()->createDragPixmap(lsItems).toImage();
        QCOMPARE(drag.size(), QSize(96, 76));
        // The image's icon at (0, 0); the script's place at (16, 16) stays empty.
        QVERIFY(qAlpha(drag.pixel(40, 10)) > 0);
        QCOMPARE(qAlpha(drag.pixel(90, 70)), 0);
    }

    void fontsAndScriptsAloneStartNoDrag()
    {
        ResourcePanelFixture fx;
        MUOtherResource *pJs = fx.addCode(MUResource::ResourceJs, MUOtherResource::JsFile, "lib.js");
        MUOtherResource *pCss = fx.addCode(MUResource::ResourceCss, MUOtherResource::CssFile, "look.css");
        auto *pFont = new MUFontResource;
        pFont->setType(MUResource::ResourceFont);
        fx.manager()->addResource(pFont);
        fx.activate();
        std::unique_ptr<QMimeData> pData(fx.list()->mimeData(
            {fx.pPanel->itemOf(pJs), fx.pPanel->itemOf(pCss), fx.pPanel->itemOf(pFont)}));
        QVERIFY(!pData);
        QVERIFY(!fx.list()->mimeData({}));
    }

    void pressOnEmptySpaceClearsSelection()
    {
        ResourcePanelFixture fx;
        MUResource *pImage = fx.addImage("pic");
        fx.activate();
        fx.pPanel->resize(300, 360);
        fx.pPanel->show();
        QVERIFY(QTest::qWaitForWindowExposed(fx.pPanel.get(), kHangGuardMs));
        fx.select({pImage});
        const QRect rcItem = fx.list()->visualItemRect(fx.pPanel->itemOf(pImage));
        QTest::mousePress(fx.list()->viewport(), Qt::LeftButton, {}, rcItem.center());
        QTest::mouseRelease(fx.list()->viewport(), Qt::LeftButton, {}, rcItem.center());
        QVERIFY(fx.pPanel->itemOf(pImage)->isSelected());
        const QPoint ptEmpty(fx.list()->viewport()->width() - 5, fx.list()->viewport()->height() - 5);
        QTest::mousePress(fx.list()->viewport(), Qt::LeftButton, Qt::ControlModifier, ptEmpty);
        QVERIFY(!fx.pPanel->itemOf(pImage)->isSelected());
        // Control let go before the button: a button or modifier left down
        // would carry into the tests that follow (a later selection
        // without an event would toggle).
        QTest::mouseRelease(fx.list()->viewport(), Qt::LeftButton, Qt::NoModifier, ptEmpty);
    }

    void tooltipLines_data()
    {
        QTest::addColumn<qint64>("nBytes");
        QTest::addColumn<QString>("strLine");
        QTest::newRow("KB") << qint64(1536) << "Data size: 1.50KB";
        QTest::newRow("B") << qint64(512) << "Data size: 512B";
        QTest::newRow("MB") << qint64(3145728) << "Data size: 3.00MB";
    }
    void tooltipLines()
    {
        QFETCH(qint64, nBytes);
        QFETCH(QString, strLine);
        ResourcePanelFixture fx;
        MUResource *pMisc = fx.add(new MUResource, MUResource::ResourceMisc, fx.writeBytes("data.bin", 4));
        pMisc->setDataSize(nBytes);
        fx.activate();
        fx.pPanel->updateResourceTooltip(fx.pPanel->itemOf(pMisc));
        QCOMPARE(fx.pPanel->itemOf(pMisc)->toolTip(),
                 QStringLiteral("data\nFormat: bin\n%1\nID: %2").arg(strLine).arg(pMisc->getId()));
    }

    void tooltipOfUrlScriptAndMedia()
    {
        ResourcePanelFixture fx;
        auto *pUrl = new MUOtherResource;
        pUrl->setType(MUResource::ResourceJs);
        pUrl->setResourceType(MUOtherResource::JsUrl);
        pUrl->setName("cdn");
        pUrl->setFileName("https://example.com/lib.min");
        fx.manager()->addResource(static_cast<MUResource *>(pUrl));
        auto *pAudio = new MediaResource;
        fx.add(pAudio, MUResource::ResourceAudio, fx.writeBytes("tone.mp3", 100), "tone");
        QVERIFY(QFile::copy(fx.writeBytes("tone.ogg", 100), fx.pDocument->getResourceFolderPath() + "/tone.ogg"));
        pAudio->setFileName("tone.ogg");
        fx.activate();
        fx.pPanel->updateResourceTooltip(fx.pPanel->itemOf(pUrl));
        QVERIFY(fx.pPanel->itemOf(pUrl)->toolTip().split('\n').contains("Format: js"));
        fx.pPanel->updateResourceTooltip(fx.pPanel->itemOf(pAudio));
        QCOMPARE(fx.pPanel->itemOf(pAudio)->toolTip(), QStringLiteral("tone\nNumber of files: 2"));
    }

    void bigImageIconAndSize()
    {
        ResourcePanelFixture fx;
        QPixmapCache::clear();
        MUResource *pImage = fx.addImage("huge", 4000, 3000);
        fx.activate();
        MUResourceListItem *pItem = fx.pPanel->itemOf(pImage);
        fx.pPanel->updateResourceTooltip(pItem);
        QVERIFY(pItem->toolTip().split('\n').contains("Image size: 4000 x 3000"));
        fx.pPanel->updateResourceIcon(pItem);
        QCOMPARE(pItem->icon().availableSizes(), QList<QSize>{QSize(120, 90)});
    }

    void renameValidators()
    {
        MUResourceViewItemDelegate resources;
        MUFunctionViewItemDelegate functions;
        QWidget parent;
        std::unique_ptr<QLineEdit> pName(
            qobject_cast<QLineEdit *>(resources.createEditor(&parent, QStyleOptionViewItem(), QModelIndex())));
        std::unique_ptr<QLineEdit> pFunction(
            qobject_cast<QLineEdit *>(functions.createEditor(&parent, QStyleOptionViewItem(), QModelIndex())));
        QVERIFY(pName && pFunction);
        int nPos = 0;
        QString str = "logo:2";
        QCOMPARE(pName->validator()->validate(str, nPos), QValidator::Invalid);
        str = "logo 2";
        QCOMPARE(pName->validator()->validate(str, nPos), QValidator::Acceptable);
        for (QString strBad : {"a/b", "a\\b", "a*", "a?", "a\"", "a<", "a>", "a|"})
            QCOMPARE(pName->validator()->validate(strBad, nPos), QValidator::Invalid);
        str = "2go";
        QCOMPARE(pFunction->validator()->validate(str, nPos), QValidator::Invalid);
        str = "";
        QCOMPARE(pFunction->validator()->validate(str, nPos), QValidator::Acceptable);
        str = "_go$2";
        QCOMPARE(pFunction->validator()->validate(str, nPos), QValidator::Acceptable);
    }

    // Rename is Return in the window: inside a name editor, Return and
    // Enter finish the edit instead of starting the rename again.
    void nameEditorsKeepReturnFromTheRenameShortcut_data()
    {
        QTest::addColumn<bool>("bFunctions");
        QTest::addColumn<int>("nKey");
        QTest::newRow("resource, Return") << false << int(Qt::Key_Return);
        QTest::newRow("resource, keypad Enter") << false << int(Qt::Key_Enter);
        QTest::newRow("function, Return") << true << int(Qt::Key_Return);
    }
    void nameEditorsKeepReturnFromTheRenameShortcut()
    {
        QFETCH(bool, bFunctions);
        QFETCH(int, nKey);
        MUResourceViewItemDelegate resources;
        MUFunctionViewItemDelegate functions;
        QWidget window;
        QAction rename(&window);
        rename.setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
        window.addAction(&rename);
        QSignalSpy spyRename(&rename, &QAction::triggered);
        auto *pEditor = qobject_cast<QLineEdit *>(
            bFunctions ? functions.createEditor(&window, QStyleOptionViewItem(), QModelIndex())
                       : resources.createEditor(&window, QStyleOptionViewItem(), QModelIndex()));
        QVERIFY(pEditor);
        QSignalSpy spyReturn(pEditor, &QLineEdit::returnPressed);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        pEditor->setFocus();
        QTRY_VERIFY(pEditor->hasFocus());
        QTest::keyClicks(pEditor, QStringLiteral("sky"));
        QTest::keyClick(pEditor, Qt::Key(nKey), nKey == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(spyRename.count(), 0);
        QCOMPARE(spyReturn.count(), 1);
    }

    void itemRoles()
    {
        MUFunction *pFunction = MUFunction::createFunction(MUFunctionData::FunctionType(0));
        pFunction->setName("greet");
        MUFunctionListItem item(pFunction);
        QCOMPARE(item.type(), 1002);
        QCOMPARE(item.text(), QStringLiteral("greet"));
        QCOMPARE(item.data(Qt::UserRole + 1).toString(), QStringLiteral("doda-js-function"));
        QVERIFY(item.flags() & Qt::ItemIsEditable);
        delete pFunction;
    }
};

MUREL_TEST(TestResourceList)
#include "tst_resourcelist.moc"
