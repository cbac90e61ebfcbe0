#include "../canvas/pageinput.h"
#include "../canvas/scenefixture.h"
#include "filefixtures.h"
#include "pluginfixture.h"
#include "commandtrigger.h"
#include "waits.h"

#include "canvas/mucanvas.h"
#include "canvas/muhtmlexposingcanvas.h"
#include "core/coreconstants.h"
#include "dialogs/munewprojectdialog.h"
#include "export/muhttpserver.h"
#include "inspector/muabstractinspectorpage.h"
#include "inspector/muinspector.h"
#include "inspector/muinspectorpageinfo.h"
#include "inspector/mupropertiestabswidget.h"
#include "model/resources/munetworkaccessmanager.h"
#include "model/services/mupromptservice.h"
#include "panels/scenes/muscenethumbnailview.h"
#include "ui/mudesignerconstants.h"
#include "timeline/mutimelinelabelpanel.h"
#include "timeline/mutimelineview.h"
#include "timeline/mutimelineviewgraphicsscene.h"
#include "widgets/mufieldedits.h"

#include <QComboBox>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTreeWidget>
#include <QUndoStack>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/types.h>

using namespace SceneFixture;

namespace {

// Answers the export folder dialog.
struct ExportFolder : IFileDialogProvider {
    ExportFolder() { IFileDialogProvider::setInstance(this); }
    ~ExportFolder() override { IFileDialogProvider::setInstance(nullptr); }

    QString getOpenFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QStringList getOpenFileNames(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString getSaveFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString getExistingDirectory(QWidget *, const QString &, const QString &) override { return {}; }
    QString getFolder(QWidget *, const FolderRequest &) override { return m_strFolder; }

    QString m_strFolder;
};

// A saved 640 × 480 project of one scene: a plain text, a text with a bold
// word and a box.
QString makeEditsProject(const QString &strFolder, const QString &strName)
{
    const QString strFile = QStringLiteral("%1/%2/%2.murel").arg(strFolder, strName);
    QDir().mkpath(QFileInfo(strFile).path());
    MUDocument document;
    document.setFileName(strFile);
    if (!document.openTempDocument(640, 480, 1, false))
        return QString();
    MUScene *pScene = document.getSceneManager()->getScenes().first();
    auto *pText = create<MUText>(MU::ElementText);
    place(pText, "Greeting", 40, 40, 220, 50);
    pText->setInnerHtml("Hello");
    pText->setFontSize(20);
    pScene->addElement(pText, -1, nullptr);
    auto *pRich = create<MUText>(MU::ElementText);
    place(pRich, "Rich", 40, 120, 220, 50);
    pRich->setInnerHtml("Hello <b>bold</b>");
    pRich->setFontSize(20);
    pScene->addElement(pRich, -1, nullptr);
    auto *pBox = create<MUElement>(MU::ElementDiv);
    place(pBox, "Div_1", 300, 200, 120, 80);
    setSolid(pBox, QColor(74, 134, 232));
    pScene->addElement(pBox, -1, nullptr);
    return document.save() ? strFile : QString();
}

} // namespace

// Every act that reads or ends a document keeps what the author has begun
// and not confirmed: a text typed on the canvas (an existing one, a new
// one, one with a bold word), a value typed into the Inspector, a name
// typed in the Elements dock, the Document dock's title, a scene's name, a
// timeline label being named, a drag on the canvas still held. Save, Save
// As, closing the tab, quitting, Export and Preview each find the edit:
// in the file saved, after the question asked, in the pages written.
class TestEditsInProgress : public QObject
{
    Q_OBJECT
public:
    enum Edit { CanvasText, NewCanvasText, RichCanvasText, InspectorField, ElementName, DocumentTitle, SceneName,
                TimelineLabel, HeldDrag, InspectorElementName, InspectorSceneName };
    Q_ENUM(Edit)
    enum Act { Save, SaveAs, Close, Quit, Export, Preview, Switch };
    Q_ENUM(Act)
    // What loads the canvas page again while an edit may be in progress.
    enum Reload { WebFontService, ReloadCanvas, ProcessEnded };
    Q_ENUM(Reload)
    // How the canvas page answers an act's request to finish.
    enum Page { Answers, AnswersLate, NeverAnswers, SwitchBetween };
    Q_ENUM(Page)
    // How the author leaves a name field holding a taken name.
    enum Leave { ReturnKey, SwitchAndBack, QuitInBackground };
    Q_ENUM(Leave)

private:
    std::unique_ptr<PluginHost> m_pHost;
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;
    std::unique_ptr<ExportFolder> m_pFolders;
    QList<QUrl> m_lsOpened;
    QStringList m_lsPrompts;
    QByteArray m_baOldPath;
    QPointer<MUDocument> m_pDocument;
    // The project a Switch goes to.
    QPointer<MUDocument> m_pOther;
    int m_nProject = 0;

    MUDesignerEditor *editor() const { return PluginFixture::editorOf(m_pDocument); }
    MUCanvas *canvas() const { return editor()->getCanvas(); }
    QWebEnginePage *page() const { return canvas()->page(); }
    QWidget *view() const { return canvas()->focusProxy(); }
    MUScene *scene() const { return canvas()->getCurrentScene(); }

    MUElement *named(const QString &strName) const { return byName(scene(), strName); }

    // A scene point in the canvas view's pixels.
    QPoint viewPoint(QPointF pt)
    {
        const QString strJs = QStringLiteral("(() => { MurelCanvas.layout(); const s = document.getElementById('stage'); const r = "
                                             "s.getBoundingClientRect(); const z = r.width / s.offsetWidth; return [r.left + %1 * z, "
                                             "r.top + %2 * z]; })()")
                                  .arg(pt.x())
                                  .arg(pt.y());
        const QVariantList ls = evalJs(page(), strJs).toList();
        return ls.size() == 2 ? QPoint(qRound(ls.at(0).toDouble()), qRound(ls.at(1).toDouble())) : QPoint();
    }
    QPoint centreOf(MUElement *pElement)
    {
        return pElement ? viewPoint(QPointF(pElement->getComputedLeft() + pElement->getComputedW() / 2,
                                            pElement->getComputedTop() + pElement->getComputedH() / 2))
                        : QPoint();
    }

    // The text typed so far is in the page's edited block.
    bool pageShowsTyped(const QString &strTyped)
    {
        return waitJs(page(), QStringLiteral("[...document.querySelectorAll('[contenteditable=\"true\"]')]"
                                             ".some((e) => e.textContent.includes('%1'))")
                                  .arg(strTyped.trimmed()));
    }

    // A text of the canvas double-clicked and typed into; the project
    // counts as modified while it is edited.
    void typeOnCanvas(MUElement *pText, const QList<QPair<Qt::Key, Qt::KeyboardModifiers>> &lsKeys,
                      const QString &strTyped)
    {
        QVERIFY(pText);
        PageInput::newGesture();
        QVERIFY(PageInput::doubleClick(canvas(), centreOf(pText)));
        MU_TRY_VERIFY(canvas()->isEditingText());
        view()->setFocus();
        for (const auto &key : lsKeys)
            QTest::keyClick(view(), key.first, key.second);
        QTest::keyClicks(view(), strTyped);
        QVERIFY(pageShowsTyped(strTyped));
        QVERIFY(m_pDocument->isModified());
        MU_TRY_VERIFY(editor()->getSubWindow()->isWindowModified());
    }

    // A field of the Inspector's pages for the selection, its page expanded.
    template <typename T>
    T *inspectorField(const char *pszName)
    {
        QDockWidget *pDock = m_pHost->plugin()->dock(QStringLiteral("spInspectorDockWidget"));
        auto *pPanel = pDock ? qobject_cast<MUPropertiesTabsWidget *>(pDock->widget()) : nullptr;
        if (!pPanel)
            return nullptr;
        pDock->show();
        pDock->raise();
        for (MUInspector *pInspector : pPanel->inspectors()) {
            for (MUAbstractInspectorPageInfo *pInfo : pInspector->pageInfos()) {
                if (!pInfo->isShown())
                    continue;
                if (!pInfo->isExpanded())
                    pInspector->titleClicked(pInfo->getTitle());
                T *pField = pInfo->getContentPage() ? pInfo->getContentPage()->findChild<T *>(QLatin1String(pszName)) : nullptr;
                if (pField && pField->isVisible())
                    return pField;
            }
        }
        return nullptr;
    }

    // Types into a field of the window without Return.
    static void typeInto(QWidget *pField, const QString &strText)
    {
        QApplication::setActiveWindow(pField->window());
        pField->setFocus();
        QTest::keyClick(pField, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(pField, strText);
    }

    // Selects Greeting and empties its font size field, not confirmed:
    // a value the field does not take.
    void emptyGreetingsFontSize(QComboBox *&pSize)
    {
        PageInput::newGesture();
        QVERIFY(PageInput::click(canvas(), centreOf(named("Greeting"))));
        MU_TRY_VERIFY(named("Greeting")->isSelected());
        MU_TRY_VERIFY((pSize = inspectorField<QComboBox>("m_pComboFontSize")));
        typeInto(pSize, QString());
        QTest::keyClick(pSize, Qt::Key_Delete);
        QVERIFY(pSize->lineEdit() && !pSize->lineEdit()->hasAcceptableInput());
    }

    QTreeWidgetItem *treeItem(QTreeWidget *pTree, const QString &strText)
    {
        QTreeWidgetItemIterator it(pTree);
        for (; *it; ++it)
            if ((*it)->text(0) == strText)
                return *it;
        return nullptr;
    }

    // The Inspector's name field of Div_1 (selected on the canvas) or of the
    // scene (nothing selected).
    QLineEdit *inspectorNameField(Edit eEdit)
    {
        if (eEdit == InspectorElementName) {
            PageInput::newGesture();
            if (!PageInput::click(canvas(), centreOf(named("Div_1"))))
                return nullptr;
            if (!QTest::qWaitFor([this] { return named("Div_1")->isSelected(); }, 10000))
                return nullptr;
        }
        QLineEdit *pField = nullptr;
        const char *pszName = eEdit == InspectorElementName ? "m_pNameLineEdit" : "m_pSceneNameLineEdit";
        const bool bShown = QTest::qWaitFor([&] { return (pField = inspectorField<QLineEdit>(pszName)) != nullptr; }, 10000);
        return bShown ? pField : nullptr;
    }
    // Types strName into that field, not confirmed.
    void typeInspectorName(Edit eEdit, const char *pszName)
    {
        QLineEdit *pField = inspectorNameField(eEdit);
        QVERIFY(pField);
        typeInto(pField, QLatin1String(pszName));
        QCOMPARE(pField->text(), QLatin1String(pszName));
        QVERIFY(pField->isModified());
    }

    // Starts the edit; what the written files must then hold, as patterns
    // for the project file and for the page set.
    Edit m_eEdit = CanvasText;

    void begin(Edit eEdit)
    {
        m_eEdit = eEdit;
        QMainWindow *pWindow = m_pHost->window();
        switch (eEdit) {
        case CanvasText:
            typeOnCanvas(named("Greeting"), {}, "Zebra");
            break;
        case NewCanvasText: {
            QVERIFY(trigger(Designer::Constants::MU_INSERT_TEXT));
            MU_TRY_COMPARE(scene()->getChildren().size(), 4);
            MUElement *pNew = scene()->getChildren().last();
            QCOMPARE(pNew->getType(), MU::ElementText);
            QVERIFY(waitJs(page(), QStringLiteral("MurelCanvas.layout(), !!document.querySelector('#stage [data-id=\"%1\"]')")
                                       .arg(pNew->getId())));
            typeOnCanvas(pNew, {}, "Quokka ");
            QTest::keyClick(view(), Qt::Key_B, Qt::ControlModifier);
            QTest::keyClicks(view(), "Yak");
            QVERIFY(pageShowsTyped("Yak"));
            break;
        }
        case RichCanvasText:
            typeOnCanvas(named("Rich"), {{Qt::Key_End, Qt::NoModifier}}, "Emu");
            break;
        case InspectorField: {
            PageInput::newGesture();
            QVERIFY(PageInput::click(canvas(), centreOf(named("Div_1"))));
            MU_TRY_VERIFY(named("Div_1")->isSelected());
            QSpinBox *pOpacity = nullptr;
            MU_TRY_VERIFY((pOpacity = inspectorField<QSpinBox>("m_pOpacitySpinBox")));
            typeInto(pOpacity, "37");
            QCOMPARE(pOpacity->cleanText(), QStringLiteral("37"));
            // Typed, not confirmed yet.
            QCOMPARE(named("Div_1")->getOpacity(), 1.0);
            break;
        }
        case ElementName:
        case SceneName: {
            auto *pTree = pWindow->findChild<QTreeWidget *>("m_pElementTree");
            QVERIFY(pTree);
            QTreeWidgetItem *pItem = nullptr;
            MU_TRY_VERIFY((pItem = treeItem(pTree, eEdit == ElementName ? "Div_1" : scene()->getName())));
            pTree->editItem(pItem, 0);
            QLineEdit *pEditor = nullptr;
            MU_TRY_VERIFY((pEditor = pTree->findChild<QLineEdit *>("m_pNameEditor")) && pEditor->isVisible());
            typeInto(pEditor, eEdit == ElementName ? "Walrus" : "Ocelot");
            break;
        }
        case DocumentTitle: {
            auto *pTitle = pWindow->findChild<QLineEdit *>("m_pTittleLineEdit");
            QVERIFY(pTitle);
            for (QWidget *p = pTitle; p; p = p->parentWidget())
                if (auto *pDock = qobject_cast<QDockWidget *>(p)) {
                    pDock->show();
                    pDock->raise();
                }
            MU_TRY_VERIFY(pTitle->isVisible());
            typeInto(pTitle, "Tapir");
            break;
        }
        case TimelineLabel: {
            auto *pTimeline = pWindow->findChild<MUTimelineView *>();
            QVERIFY(pTimeline && pTimeline->getTimelineSceneGraph());
            pTimeline->getTimelineSceneGraph()->insertLabel();
            QLineEdit *pEditor = pTimeline->getTimelineSceneGraph()->getLabelPane()->getNameEditor();
            MU_TRY_VERIFY(pEditor->isVisible());
            QTest::keyClick(pEditor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(pEditor, "Okapi");
            QCOMPARE(pEditor->text(), QStringLiteral("Okapi"));
            break;
        }
        case InspectorElementName:
        case InspectorSceneName:
            typeInspectorName(eEdit, eEdit == InspectorElementName ? "Narwhal" : "Marmot");
            break;
        case HeldDrag: {
            QVERIFY(trigger("View.Canvas.Zoom_100%"));
            QVERIFY(PageInput::syncChannel(page()));
            const QPoint from = centreOf(named("Div_1"));
            PageInput::newGesture();
            QVERIFY(PageInput::mouse(canvas(), QEvent::MouseButtonPress, from));
            for (int i = 1; i <= 6; ++i)
                QVERIFY(PageInput::mouse(canvas(), QEvent::MouseMove, from + QPoint(97 * i / 6, 0), Qt::NoModifier,
                                         Qt::LeftButton));
            // Drawn where the pointer is, not yet in the model.
            QVERIFY(waitJs(page(), QStringLiteral("(() => { MurelCanvas.layout(); const e = document.querySelector('#stage [data-id=\"%1\"]');"
                                                  " const s = document.getElementById('stage'); return Math.round(e.getBoundingClientRect().left"
                                                  " - s.getBoundingClientRect().left) === 397; })()")
                                       .arg(named("Div_1")->getId())));
            QCOMPARE(named("Div_1")->getComputedLeft(), 300.0);
            break;
        }
        }
    }

    // What the written text must hold after each edit: project file, page set.
    static QPair<QString, QString> expected(Edit eEdit)
    {
        switch (eEdit) {
        case CanvasText:
            return {"Zebra", "Zebra"};
        case NewCanvasText:
            return {"Quokka[^\\n]*Yak", "Quokka[^\\n]*Yak"};
        case RichCanvasText:
            return {"Hello <b>bold[^\\n]*Emu", "Hello <b>bold[^\\n]*Emu"};
        case InspectorField:
            return {"\"opacity\": *0\\.37\\b", "\"o\": *37\\b"};
        case ElementName:
            return {"Walrus", "Walrus"};
        case DocumentTitle:
            return {"Tapir", "<title>Tapir</title>"};
        case SceneName:
            return {"Ocelot", "Ocelot"};
        case TimelineLabel:
            return {"Okapi", "Okapi"};
        case HeldDrag:
            return {"\"l\": *397\\b", "\\b397\\b"};
        case InspectorElementName:
            return {"Narwhal", "Narwhal"};
        case InspectorSceneName:
            return {"Marmot", "Marmot"};
        }
        return {};
    }

    // Carries out the act; the text it wrote that must hold the edit.
    void act(Act eAct, QString &strWritten)
    {
        m_lsPrompts.clear();
        // The field's own confirmations, as the author makes them: Return,
        // or leaving it. An act or a switch takes its value through its
        // panel without either.
        int nConfirmed = 0;
        QWidget *pField = QApplication::focusWidget() ? MUFieldEditOwner::fieldOf(QApplication::focusWidget()) : nullptr;
        QLineEdit *pLine = qobject_cast<QLineEdit *>(pField);
        if (auto *pCombo = qobject_cast<QComboBox *>(pField))
            pLine = pCombo->lineEdit();
        std::vector<QMetaObject::Connection> confirmations;
        if (pLine)
            confirmations.push_back(connect(pLine, &QLineEdit::returnPressed, this, [&] { ++nConfirmed; }));
        if (auto *pSpin = qobject_cast<QAbstractSpinBox *>(pField))
            confirmations.push_back(connect(pSpin, &QAbstractSpinBox::editingFinished, this, [&, pSpin] {
                nConfirmed += pSpin->hasFocus() ? 1 : 0;
            }));
        else if (pLine)
            confirmations.push_back(connect(pLine, &QLineEdit::editingFinished, this, [&, pLine] {
                nConfirmed += pLine->hasFocus() ? 1 : 0;
            }));
        const auto cut = qScopeGuard([&] {
            for (const QMetaObject::Connection &c : confirmations)
                disconnect(c);
        });
        actOn(eAct, strWritten);
        if (!QTest::currentTestFailed())
            QCOMPARE(nConfirmed, 0);
    }
    void actOn(Act eAct, QString &strWritten)
    {
        const QString strProject = m_pDocument->getFileName();
        const QString strBase = QFileInfo(strProject).completeBaseName();
        switch (eAct) {
        case Save:
            QVERIFY(trigger(Core::Constants::MU_SAVE));
            strWritten = QString::fromUtf8(MurelTest::readFile(strProject));
            QVERIFY(!m_pDocument->isModified());
            break;
        case SaveAs: {
            const QString strLocation = m_pHost->path(QStringLiteral("saved-as"));
            QVERIFY(QDir().mkpath(strLocation));
            const QString strName = strBase + QStringLiteral("_copy");
            MUNewProjectDialog::setResponder([strLocation, strName](MUNewProjectDialog &dialog) {
                dialog.setProjectName(strName);
                dialog.setLocation(strLocation);
                return true;
            });
            QVERIFY(trigger(Core::Constants::MU_SAVE_AS_PROJECT));
            MUNewProjectDialog::setResponder({});
            const QString strCopy = QStringLiteral("%1/%2/%2.murel").arg(strLocation, strName);
            QCOMPARE(QDir::cleanPath(m_pDocument->getFileName()), QDir::cleanPath(strCopy));
            strWritten = QString::fromUtf8(MurelTest::readFile(strCopy));
            QVERIFY(!m_pDocument->isModified());
            break;
        }
        case Close:
            // The tab's X.
            QVERIFY(editor()->getSubWindow()->close());
            QCOMPARE(m_lsPrompts.size(), 1);
            MU_TRY_VERIFY(!m_pDocument);
            strWritten = QString::fromUtf8(MurelTest::readFile(strProject));
            break;
        case Quit:
            QVERIFY(m_pHost->window()->close());
            QCOMPARE(m_lsPrompts.size(), 1);
            MU_TRY_VERIFY(!m_pDocument);
            strWritten = QString::fromUtf8(MurelTest::readFile(strProject));
            m_pHost->window()->show();
            break;
        case Export: {
            const QString strOut = m_pHost->path(QStringLiteral("export-%1").arg(m_nProject));
            QVERIFY(QDir().mkpath(strOut));
            m_pFolders->m_strFolder = strOut;
            m_pBoxes->answerNext(MUPrompt::Cancel);
            QVERIFY(trigger(Core::Constants::MU_EXPORT_HTML));
            strWritten = QString::fromUtf8(MurelTest::readFile(QStringLiteral("%1/%2.html").arg(strOut, strBase))
                                           + MurelTest::readFile(QStringLiteral("%1/%2.js").arg(strOut, strBase)));
            break;
        }
        case Switch: {
            // As a click on the other project's tab: the area activates its
            // window. The edit reaches the project left behind without a
            // question and without any act on it.
            QVERIFY(m_pOther);
            m_pBoxes->clear();
            MUDesignerEditor *pOther = PluginFixture::editorOf(m_pOther);
            QVERIFY(pOther && pOther->getSubWindow());
            QVERIFY(exposing());
            const bool bEditingText = canvas()->isEditingText();
            QSignalSpy asked(exposing(), &MUHTMLExposingCanvas::finishAllTask);
            pOther->getSubWindow()->mdiArea()->setActiveSubWindow(pOther->getSubWindow());
            QCOMPARE(EditorManager::getInstance()->activeEditor(), pOther);
            // The page left behind was asked to finish before the activation
            // was over, not by a call after it that waits while the author
            // already works in the other project.
            if (bEditingText)
                QCOMPARE(asked.size(), 1);
            QCOMPARE(m_pBoxes->count(), 0);
            QVERIFY(m_lsPrompts.isEmpty());
            const QRegularExpression pattern(expected(m_eEdit).first);
            // Written as it is now, with no finishing of its own.
            MU_TRY_VERIFY(m_pDocument->save()
                          && pattern.match(QString::fromUtf8(MurelTest::readFile(strProject))).hasMatch());
            strWritten = QString::fromUtf8(MurelTest::readFile(strProject));
            QCOMPARE(m_pBoxes->count(), 0);
            break;
        }
        case Preview: {
            m_lsOpened.clear();
            QVERIFY(trigger(Core::Constants::MU_PREVIEW_PROJECT_IN_BROWSER));
            MU_TRY_COMPARE(m_lsOpened.size(), 1);
            const QString strPreview = m_pDocument->getResourceFolderPath() + QStringLiteral("/preview/");
            strWritten = QString::fromUtf8(MurelTest::readFile(strPreview + strBase + QStringLiteral(".html"))
                                           + MurelTest::readFile(strPreview + strBase + QStringLiteral(".js")));
            break;
        }
        }
        QVERIFY(!strWritten.isEmpty());
    }

    // The page holds the host's requests to finish instead of doing them;
    // given window.lateTicket, it answers that ticket at the next request
    // and does that request only once the host has taken the late answer
    // (a round trip on the channel): a host that took it for this request
    // has gone on by then without the text.
    void holdFinishRequests()
    {
        QVERIFY(waitJs(page(), "(() => { const h = MurelCanvas.handlers; window.realFinish = window.realFinish || h.finishAllTask;"
                               " window.held = []; window.lateTicket = 0;"
                               " h.finishAllTask = (t) => { if (!window.lateTicket) { window.held.push(t); return; }"
                               " MurelCanvas.bridge.onAllTaskFinished(window.lateTicket); window.lateTicket = 0;"
                               " MurelCanvas.bridge.getDoubleClickToEditText(() => window.realFinish(t)); }; return true; })()"));
    }
    MUHTMLExposingCanvas *exposing() const
    {
        return canvas()->findChild<MUHTMLExposingCanvas *>(QString(), Qt::FindDirectChildrenOnly);
    }

private slots:
    void initTestCase()
    {
        m_baOldPath = qgetenv("MUREL_RESOURCE_PATH");
        qputenv("MUREL_RESOURCE_PATH", qgetenv("MUREL_BIN_DIR"));
        m_pBoxes.reset(new MUMessageBoxResponder);
        m_pFolders.reset(new ExportFolder);
        PluginFixture::keepOpenedUrls(m_lsOpened);
        PluginFixture::keepPrompts(m_lsPrompts);
        m_pHost.reset(new PluginHost);
        QVERIFY(m_pHost->startShown());
    }
    void cleanupTestCase()
    {
        m_pHost.reset();
        MUHttpServer::destroyInstance();
        MUHostPrompt::setResponder({});
        MUDesktop::setOpener({});
        m_pFolders.reset();
        m_pBoxes.reset();
        if (m_baOldPath.isEmpty())
            qunsetenv("MUREL_RESOURCE_PATH");
        else
            qputenv("MUREL_RESOURCE_PATH", m_baOldPath);
    }
    void init()
    {
        // A switch goes to a project opened before.
        if (QByteArray(QTest::currentDataTag()).endsWith(", Switch")
            || QByteArray(QTest::currentDataTag()).contains("two projects")
            || QByteArray(QTest::currentTestFunction()) == "aStoppedQuitClosesNothing"
            || QByteArray(QTest::currentTestFunction()) == "aSwitchBackFocusesWhereTheAuthorWorked"
            || QByteArray(QTest::currentTestFunction()) == "aTakenNameWaitsInItsField"
            || QByteArray(QTest::currentTestFunction()) == "aTextFinishedByASwitchIsInItsScenePicture") {
            const QString strOther = makeEditsProject(m_pHost->path(QStringLiteral("projects")),
                                                      QStringLiteral("Other%1").arg(m_nProject + 1));
            QVERIFY(!strOther.isEmpty());
            QVERIFY(m_pHost->window()->openDocument(strOther));
            m_pOther = qobject_cast<MUDocument *>(DocumentManager::getInstance()->findDocument(strOther));
            QVERIFY(m_pOther);
        }
        const QString strFile = makeEditsProject(m_pHost->path(QStringLiteral("projects")),
                                                 QStringLiteral("Edits%1").arg(++m_nProject));
        QVERIFY(!strFile.isEmpty());
        QVERIFY(m_pHost->window()->openDocument(strFile));
        m_pDocument = qobject_cast<MUDocument *>(DocumentManager::getInstance()->findDocument(strFile));
        QVERIFY(m_pDocument);
        editor()->getSubWindow()->showMaximized();
        QApplication::setActiveWindow(m_pHost->window());
        QVERIFY(waitJs(page(), "!!(window.MurelCanvas && MurelCanvas.bridge && MurelCanvas.mirror) && innerWidth > 700"));
        QVERIFY(PageInput::waitPageFitsView(canvas()));
        // Until the page says it drew the scene it holds no edit, and an act
        // does not ask it to finish.
        MU_TRY_VERIFY(canvas()->hasDrawnScene());
        QVERIFY(!m_pDocument->isModified());
    }
    void cleanup()
    {
        // What is left open goes without a question, given the page's own
        // time to answer: a short wait a test set was for its own page,
        // and a page loaded again after it answers in its own time.
        MUDesignerEditor::setFinishPageTimeout(0);
        MUHostPrompt::setResponder([](const QString &, MUHostPrompt::Buttons) { return MUHostPrompt::No; });
        QVERIFY(m_pHost->window()->closeAllDocuments());
        // No service once no page would load again for it.
        if (QSettings *pSettings = ExtensionSystem::PluginManager::settings()) {
            pSettings->remove(QStringLiteral("WebFonts/styleSheetUrl"));
            MUNetworkAccessManager::getInstance()->reloadServiceConfig();
        }
        PluginFixture::keepPrompts(m_lsPrompts);
        m_pBoxes->clear();
    }

    void everyActKeepsTheEditInProgress_data()
    {
        QTest::addColumn<Edit>("eEdit");
        QTest::addColumn<Act>("eAct");
        const QMetaEnum edits = QMetaEnum::fromType<Edit>();
        const QMetaEnum acts = QMetaEnum::fromType<Act>();
        for (int e = 0; e < edits.keyCount(); ++e)
            for (int a = 0; a < acts.keyCount(); ++a)
                QTest::addRow("%s, %s", edits.key(e), acts.key(a)) << Edit(edits.value(e)) << Act(acts.value(a));
    }
    void everyActKeepsTheEditInProgress()
    {
        QFETCH(Edit, eEdit);
        QFETCH(Act, eAct);
        begin(eEdit);
        if (QTest::currentTestFailed())
            return;
        QString strWritten;
        act(eAct, strWritten);
        if (QTest::currentTestFailed())
            return;
        const QString strPattern = eAct == Export || eAct == Preview ? expected(eEdit).second : expected(eEdit).first;
        QVERIFY2(QRegularExpression(strPattern).match(strWritten).hasMatch(),
                 qPrintable(QStringLiteral("%1 not in what was written").arg(strPattern)));
    }

    // A value the field does not take (an emptied font size) stops the act,
    // which says so: the file stays as it was, the document open and the
    // field as typed.
    void anInvalidValueStopsTheActAndSaysSo_data()
    {
        QTest::addColumn<Act>("eAct");
        QTest::newRow("Save") << Save;
        QTest::newRow("Close") << Close;
        QTest::newRow("Quit") << Quit;
    }
    void anInvalidValueStopsTheActAndSaysSo()
    {
        QFETCH(Act, eAct);
        QComboBox *pSize = nullptr;
        emptyGreetingsFontSize(pSize);
        if (QTest::currentTestFailed())
            return;
        const QByteArray baBefore = MurelTest::readFile(m_pDocument->getFileName());
        m_lsPrompts.clear();
        m_pBoxes->clear();
        switch (eAct) {
        case Save:
            QVERIFY(trigger(Core::Constants::MU_SAVE));
            break;
        case Close:
            QVERIFY(!editor()->getSubWindow()->close());
            break;
        default:
            QVERIFY(!m_pHost->window()->close());
            break;
        }
        QCOMPARE(m_pBoxes->count(), 1);
        QCOMPARE(m_pBoxes->requests().first().m_eKind, MUMessageBoxRequest::Warning);
        // It says that the field is empty.
        const QString strText = m_pBoxes->requests().first().m_strText;
        QVERIFY2(strText.contains(QLatin1String("empty")), qPrintable(strText));
        // And which field it is.
        QVERIFY2(strText.contains(QLatin1String("\"Font Size\"")), qPrintable(strText));
        QVERIFY(m_lsPrompts.isEmpty());
        QVERIFY(m_pDocument);
        QVERIFY(m_pHost->window()->isVisible());
        QCOMPARE(MurelTest::readFile(m_pDocument->getFileName()), baBefore);
        QCOMPARE(pSize->currentText(), QString());
        QTest::keyClicks(pSize, "20");
    }

    // An act waits once for every page it touches, however the pages
    // answer: at once, late but within the time set, never (a widget's
    // endless script shares the page's process), or after a switch to
    // another project and back. Each page is asked once by the act, and a
    // page that never answers does not hold the author's work: one
    // question names each project whose page did not answer and what did
    // not finish there, also of a project not shown; going on keeps
    // everything else, declining writes nothing.
    void anActWaitsOnceForItsPages_data()
    {
        QTest::addColumn<Act>("eAct");
        QTest::addColumn<Page>("ePage");
        QTest::addColumn<bool>("bGoOn");
        const QMetaEnum acts = QMetaEnum::fromType<Act>();
        const QMetaEnum pages = QMetaEnum::fromType<Page>();
        for (Act eAct : {Save, SaveAs, Close, Quit, Export, Preview}) {
            for (int p = 0; p < pages.keyCount(); ++p) {
                const Page ePage = Page(pages.value(p));
                // A quit touches every project; a switch needs another one.
                const bool bTwo = eAct == Quit || ePage == SwitchBetween;
                QTest::addRow("%s, %s%s", acts.valueToKey(eAct), pages.key(p), bTwo ? ", two projects" : "")
                    << eAct << ePage << true;
            }
        }
        QTest::newRow("Save, NeverAnswers, decline") << Save << NeverAnswers << false;
        QTest::newRow("Quit, NeverAnswers, decline, two projects") << Quit << NeverAnswers << false;
    }
    void anActWaitsOnceForItsPages()
    {
        QFETCH(Act, eAct);
        QFETCH(Page, ePage);
        QFETCH(bool, bGoOn);
        MUDesignerEditor *pOther = m_pOther ? PluginFixture::editorOf(m_pOther) : nullptr;
        QMdiArea *pArea = editor()->getSubWindow()->mdiArea();
        if (m_pOther) {
            // The other project was shown once: its page drew its scene.
            QVERIFY(pOther && pOther->getCanvas());
            pArea->setActiveSubWindow(pOther->getSubWindow());
            MU_TRY_VERIFY(pOther->getCanvas()->hasDrawnScene());
            pArea->setActiveSubWindow(editor()->getSubWindow());
            QCOMPARE(EditorManager::getInstance()->activeEditor(), editor());
        }
        // Only a page that never answers runs into the time set.
        MUDesignerEditor::setFinishPageTimeout(ePage == NeverAnswers ? 300 : kHangGuardMs);
        const QString strName = QFileInfo(m_pDocument->getFileName()).completeBaseName();
        // The projects the question must name, with what it says of each.
        QList<QPair<QString, QString>> lsHung;
        Edit eEdit = CanvasText;
        // A page made not to answer answers again for the closing after the
        // test.
        const auto answerAgain = qScopeGuard([&] {
            for (MUDesignerEditor *pEditor : {m_pDocument ? editor() : nullptr, m_pOther ? PluginFixture::editorOf(m_pOther) : nullptr}) {
                if (pEditor && pEditor->getCanvas())
                    evalJs(pEditor->getCanvas()->page(),
                           "window.realFinish && (MurelCanvas.handlers.finishAllTask = window.realFinish)");
            }
        });
        switch (ePage) {
        case Answers:
            begin(CanvasText);
            break;
        case AnswersLate:
            begin(CanvasText);
            QVERIFY(waitJs(page(), "(() => { const h = MurelCanvas.handlers; window.realFinish = h.finishAllTask;"
                                   " h.finishAllTask = (t) => setTimeout(() => window.realFinish(t), 800); return true; })()"));
            break;
        case NeverAnswers:
            if (eAct == Quit) {
                // A text left unfinished in this project's page, which
                // holds every request; the other project is shown, its
                // page busy too.
                begin(CanvasText);
                if (QTest::currentTestFailed())
                    return;
                holdFinishRequests();
                pArea->setActiveSubWindow(pOther->getSubWindow());
                QCOMPARE(EditorManager::getInstance()->activeEditor(), pOther);
                QVERIFY(canvas()->isEditingText());
                QVERIFY(waitJs(pOther->getCanvas()->page(), "(window.realFinish = MurelCanvas.handlers.finishAllTask,"
                                                            " MurelCanvas.handlers.finishAllTask = () => {}, true)"));
                lsHung << qMakePair(QFileInfo(m_pOther->getFileName()).completeBaseName(), QStringLiteral("is busy"))
                       << qMakePair(strName, QStringLiteral("did not finish the text being edited"));
            } else {
                eEdit = InspectorField;
                begin(InspectorField);
                QVERIFY(waitJs(page(), "(window.realFinish = MurelCanvas.handlers.finishAllTask,"
                                       " MurelCanvas.handlers.finishAllTask = () => {}, true)"));
                lsHung << qMakePair(strName, QStringLiteral("is busy"));
            }
            break;
        case SwitchBetween:
            begin(CanvasText);
            if (QTest::currentTestFailed())
                return;
            m_pBoxes->clear();
            pArea->setActiveSubWindow(pOther->getSubWindow());
            QCOMPARE(EditorManager::getInstance()->activeEditor(), pOther);
            pArea->setActiveSubWindow(editor()->getSubWindow());
            QCOMPARE(EditorManager::getInstance()->activeEditor(), editor());
            // What the switch finished reaches the project without a question.
            MU_TRY_VERIFY(static_cast<MUText *>(named("Greeting"))->getInnerHtml().contains(QLatin1String("Zebra")));
            QCOMPARE(m_pBoxes->count(), 0);
            break;
        }
        if (QTest::currentTestFailed())
            return;
        m_eEdit = eEdit;
        QSignalSpy askedHere(exposing(), &MUHTMLExposingCanvas::finishAllTask);
        std::unique_ptr<QSignalSpy> pAskedOther;
        if (pOther)
            pAskedOther.reset(new QSignalSpy(pOther->getCanvas()->findChild<MUHTMLExposingCanvas *>(QString(), Qt::FindDirectChildrenOnly),
                                             &MUHTMLExposingCanvas::finishAllTask));
        const QString strFile = m_pDocument->getFileName();
        const QByteArray baBefore = MurelTest::readFile(strFile);
        m_pBoxes->clear();
        m_lsPrompts.clear();
        if (!lsHung.isEmpty())
            m_pBoxes->answerNext(bGoOn ? MUPrompt::Yes : MUPrompt::No);
        QString strWritten;
        if (bGoOn) {
            act(eAct, strWritten);
        } else if (eAct == Save) {
            QVERIFY(trigger(Core::Constants::MU_SAVE));
        } else {
            QVERIFY(!m_pHost->window()->close());
        }
        if (QTest::currentTestFailed())
            return;
        // One question at most, naming each project whose page did not
        // answer.
        QStringList lsAsked;
        for (const MUMessageBoxRequest &request : m_pBoxes->requests()) {
            if (request.m_strTitle == QLatin1String("Unfinished Edit"))
                lsAsked << request.m_strText;
        }
        QCOMPARE(lsAsked.size(), lsHung.isEmpty() ? 0 : 1);
        for (const auto &hung : qAsConst(lsHung)) {
            QVERIFY2(lsAsked.first().contains(QStringLiteral("The design canvas of \"%1\" %2").arg(hung.first, hung.second)),
                     qPrintable(lsAsked.first()));
        }
        // Each page was asked once by the act.
        QCOMPARE(askedHere.size(), 1);
        if (pAskedOther)
            QCOMPARE(pAskedOther->size(), eAct == Quit ? 1 : 0);
        if (!bGoOn) {
            QCOMPARE(MurelTest::readFile(strFile), baBefore);
            QVERIFY(m_pDocument && m_pDocument->isModified());
            return;
        }
        // Nothing lost: all that arrived is in what the act wrote; only a
        // text the author chose to leave in a page that never answered is
        // not.
        if (eEdit == CanvasText && ePage == NeverAnswers)
            return;
        const QString strPattern = eAct == Export || eAct == Preview ? expected(eEdit).second : expected(eEdit).first;
        QVERIFY2(QRegularExpression(strPattern).match(strWritten).hasMatch(),
                 qPrintable(QStringLiteral("%1 not in what was written").arg(strPattern)));
    }

    // No load of the canvas page drops the edit in progress: a new web-font
    // service, the canvas reloaded at the author's word and any other
    // reopening first finish it, so that it reaches the project with its
    // undo step. A page whose process ended can no longer be asked: the
    // author is told, naming the project, that the text being edited was
    // lost, and the page loaded again finishes what is begun on it.
    void aReloadDropsNoEdit_data()
    {
        QTest::addColumn<Edit>("eEdit");
        QTest::addColumn<Reload>("eReload");
        const QMetaEnum reloads = QMetaEnum::fromType<Reload>();
        for (Edit eEdit : {CanvasText, NewCanvasText, InspectorField})
            for (int r = 0; r < reloads.keyCount(); ++r)
                QTest::addRow("%s, %s", QMetaEnum::fromType<Edit>().valueToKey(eEdit), reloads.key(r))
                    << eEdit << Reload(reloads.value(r));
    }
    void aReloadDropsNoEdit()
    {
        QFETCH(Edit, eEdit);
        QFETCH(Reload, eReload);
        begin(eEdit);
        if (QTest::currentTestFailed())
            return;
        const bool bOnPage = eEdit != InspectorField;
        const bool bLost = bOnPage && eReload == ProcessEnded;
        QUndoStack *pStack = m_pDocument->getUndoStack();
        const int nSteps = pStack->count();
        QSettings *pSettings = ExtensionSystem::PluginManager::settings();
        QVERIFY(pSettings);
        QSignalSpy loaded(canvas(), &QWebEngineView::loadFinished);
        m_pBoxes->clear();
        switch (eReload) {
        case WebFontService: {
            static int s_nService = 0;
            pSettings->setValue(QStringLiteral("WebFonts/styleSheetUrl"),
                                QStringLiteral("http://127.0.0.1:9/fonts%1/css2").arg(++s_nService));
            MUNetworkAccessManager::getInstance()->reloadServiceConfig();
            QVERIFY(canvas()->page()->requestedUrl().query().contains(QStringLiteral("fonts%1").arg(s_nService)));
            break;
        }
        case ReloadCanvas:
            canvas()->reloadCanvas();
            break;
        case ProcessEnded: {
            const qint64 nPid = page()->renderProcessPid();
            QVERIFY(nPid > 0);
            ::kill(pid_t(nPid), SIGKILL);
            break;
        }
        }
        MU_TRY_VERIFY(loaded.count() > 0);
        QVERIFY(waitJs(page(), "!!(window.MurelCanvas && MurelCanvas.bridge && MurelCanvas.mirror)"));
        QVERIFY(PageInput::waitPageFitsView(canvas()));
        QVERIFY(!canvas()->isEditingText());
        if (bLost) {
            // Told once, naming the project; the text is as it was.
            MU_TRY_COMPARE(m_pBoxes->count(), 1);
            const QString strTold = m_pBoxes->requests().first().m_strText;
            QVERIFY2(strTold.contains(QStringLiteral("\"%1\"").arg(QFileInfo(m_pDocument->getFileName()).completeBaseName()))
                         && strTold.contains(QLatin1String("text being edited")) && strTold.contains(QLatin1String("lost")),
                     qPrintable(strTold));
            QCOMPARE(pStack->count(), nSteps);
            // The page loaded again is asked to finish what is typed on it.
            typeOnCanvas(named("Rich"), {{Qt::Key_End, Qt::NoModifier}}, "Emu");
            if (QTest::currentTestFailed())
                return;
            m_pBoxes->clear();
            QVERIFY(trigger(Core::Constants::MU_SAVE));
            QCOMPARE(m_pBoxes->count(), 0);
            QVERIFY(QRegularExpression(expected(RichCanvasText).first)
                        .match(QString::fromUtf8(MurelTest::readFile(m_pDocument->getFileName())))
                        .hasMatch());
            QVERIFY(!m_pDocument->isModified());
            return;
        }
        QCOMPARE(m_pBoxes->count(), 0);
        if (bOnPage || eReload != ProcessEnded) {
            // In the project, one undoable step, before anything else asks.
            QCOMPARE(pStack->count(), nSteps + 1);
            QCOMPARE(pStack->undoText(), bOnPage ? QStringLiteral("Change Text") : QStringLiteral("Change Opacity"));
        }
        if (bOnPage) {
            // And on the page loaded again.
            const QString strWord = eEdit == CanvasText ? QStringLiteral("Zebra") : QStringLiteral("Yak");
            QVERIFY(waitJs(page(), QStringLiteral("document.getElementById('stage').textContent.includes('%1')").arg(strWord)));
        }
        QVERIFY(trigger(Core::Constants::MU_SAVE));
        QCOMPARE(m_pBoxes->count(), 0);
        QVERIFY(QRegularExpression(expected(eEdit).first)
                    .match(QString::fromUtf8(MurelTest::readFile(m_pDocument->getFileName())))
                    .hasMatch());
        QVERIFY(!m_pDocument->isModified());
    }

    // A quit finishes every project before it closes any: one that cannot
    // finish (a value its field does not take) stops it with every project
    // still open, the clean one opened first too.
    void aStoppedQuitClosesNothing()
    {
        QVERIFY(m_pOther);
        QCOMPARE(DocumentManager::getInstance()->getDocuments().first(), m_pOther.data());
        QComboBox *pSize = nullptr;
        emptyGreetingsFontSize(pSize);
        if (QTest::currentTestFailed())
            return;
        m_lsPrompts.clear();
        m_pBoxes->clear();
        QVERIFY(!m_pHost->window()->close());
        QCOMPARE(m_pBoxes->count(), 1);
        QVERIFY(m_lsPrompts.isEmpty());
        QVERIFY(m_pOther && PluginFixture::editorOf(m_pOther));
        QVERIFY(m_pDocument && editor());
        QCOMPARE(DocumentManager::getInstance()->getDocuments().size(), 2);
        QTest::keyClicks(pSize, "20");
    }

    // Each project keeps where the author last worked on it: the keyboard
    // goes back there when its tab comes to the front again, not to the
    // first field the panels refilled.
    void aSwitchBackFocusesWhereTheAuthorWorked()
    {
        QVERIFY(m_pOther);
        MUDesignerEditor *pOther = PluginFixture::editorOf(m_pOther);
        QVERIFY(pOther && pOther->getSubWindow() && pOther->getCanvas());
        QMdiArea *pArea = editor()->getSubWindow()->mdiArea();
        auto *pTimeline = m_pHost->window()->findChild<MUTimelineView *>();
        QVERIFY(pTimeline);
        // This project: last worked in the timeline.
        pTimeline->setFocus(Qt::MouseFocusReason);
        MU_TRY_COMPARE(QApplication::focusWidget(), pTimeline);
        // The other one: last worked on its canvas.
        pArea->setActiveSubWindow(pOther->getSubWindow());
        QCOMPARE(EditorManager::getInstance()->activeEditor(), pOther);
        QWidget *pOtherView = pOther->getCanvas()->focusProxy();
        QVERIFY(pOtherView);
        pOtherView->setFocus(Qt::MouseFocusReason);
        MU_TRY_COMPARE(QApplication::focusWidget(), pOtherView);
        pArea->setActiveSubWindow(editor()->getSubWindow());
        QCOMPARE(EditorManager::getInstance()->activeEditor(), editor());

        MU_TRY_COMPARE(QApplication::focusWidget(), pTimeline);
        pArea->setActiveSubWindow(pOther->getSubWindow());
        MU_TRY_COMPARE(QApplication::focusWidget(), pOtherView);
    }

    // A name already taken: Return refuses it with the panel's warning and
    // puts the name back. A switch asks nothing and takes nothing: the
    // field keeps the name, marked, and holds it when the author comes
    // back; the next act tells of it once and writes nothing. A quit with
    // the project in the background tells of it once, naming the project.
    void aTakenNameWaitsInItsField_data()
    {
        QTest::addColumn<Edit>("eEdit");
        QTest::addColumn<Leave>("eLeave");
        const QMetaEnum leaves = QMetaEnum::fromType<Leave>();
        for (Edit eEdit : {InspectorElementName, InspectorSceneName})
            for (int l = 0; l < leaves.keyCount(); ++l)
                QTest::addRow("%s, %s", QMetaEnum::fromType<Edit>().valueToKey(eEdit), leaves.key(l))
                    << eEdit << Leave(leaves.value(l));
    }
    void aTakenNameWaitsInItsField()
    {
        QFETCH(Edit, eEdit);
        QFETCH(Leave, eLeave);
        // An element of the scene: taken for either name.
        const QString strTaken = QStringLiteral("Greeting");
        const QString strWhy = eEdit == InspectorElementName
            ? QStringLiteral("The element name already exists.\nPlease enter another name.")
            : QStringLiteral("The scene name already exists.\nPlease enter another name.");
        const QString strOwn = eEdit == InspectorElementName ? QStringLiteral("Div_1") : scene()->getName();
        QLineEdit *pField = inspectorNameField(eEdit);
        QVERIFY(pField);
        QCOMPARE(pField->text(), strOwn);
        typeInto(pField, strTaken);
        const QString strFile = m_pDocument->getFileName();
        const QByteArray baBefore = MurelTest::readFile(strFile);
        QUndoStack *pStack = m_pDocument->getUndoStack();
        const int nSteps = pStack->count();
        m_pBoxes->clear();
        m_lsPrompts.clear();
        if (eLeave == ReturnKey) {
            QTest::keyClick(pField, Qt::Key_Return);
            QCOMPARE(m_pBoxes->count(), 1);
            QCOMPARE(m_pBoxes->requests().first().m_strText, strWhy);
            QCOMPARE(pField->text(), strOwn);
            QVERIFY(!MUFieldEditOwner::isMarkedRefused(pField));
            QCOMPARE(pStack->count(), nSteps);
            return;
        }
        QVERIFY(m_pOther);
        MUDesignerEditor *pOther = PluginFixture::editorOf(m_pOther);
        QVERIFY(pOther && pOther->getSubWindow());
        QMdiArea *pArea = editor()->getSubWindow()->mdiArea();
        pArea->setActiveSubWindow(pOther->getSubWindow());
        QCOMPARE(EditorManager::getInstance()->activeEditor(), pOther);
        QVERIFY2(m_pBoxes->count() == 0, qPrintable(m_pBoxes->count() ? m_pBoxes->requests().first().m_strText : QString()));
        QVERIFY(m_lsPrompts.isEmpty());
        QCOMPARE(pStack->count(), nSteps);
        if (eLeave == QuitInBackground) {
            QVERIFY(!m_pHost->window()->close());
            QCOMPARE(m_pBoxes->count(), 1);
            const QString strTold = m_pBoxes->requests().first().m_strText;
            QVERIFY2(strTold.startsWith(strWhy)
                         && strTold.contains(QStringLiteral("\"%1\"").arg(QFileInfo(strFile).completeBaseName())),
                     qPrintable(strTold));
            QVERIFY(m_lsPrompts.isEmpty());
            QVERIFY(m_pDocument && m_pOther);
            QCOMPARE(MurelTest::readFile(strFile), baBefore);
            m_pBoxes->clear();
        }
        pArea->setActiveSubWindow(editor()->getSubWindow());
        QCOMPARE(EditorManager::getInstance()->activeEditor(), editor());
        // Back where the author left it, marked.
        MU_TRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(pField));
        QCOMPARE(pField->text(), strTaken);
        QVERIFY(MUFieldEditOwner::isMarkedRefused(pField));
        QCOMPARE(pField->toolTip(), strWhy);
        QCOMPARE(m_pBoxes->count(), 0);
        // The next act tells of it once and writes nothing.
        QVERIFY(trigger(Core::Constants::MU_SAVE));
        QCOMPARE(m_pBoxes->count(), 1);
        QCOMPARE(m_pBoxes->requests().first().m_strText, strWhy);
        QCOMPARE(MurelTest::readFile(strFile), baBefore);
        QCOMPARE(pField->text(), strTaken);
        // A free name then goes in as typed, and the mark goes.
        typeInto(pField, QStringLiteral("Narwhal"));
        QVERIFY(!MUFieldEditOwner::isMarkedRefused(pField));
        QTest::keyClick(pField, Qt::Key_Return);
        QCOMPARE(pStack->count(), nSteps + 1);
        QCOMPARE(pField->text(), QStringLiteral("Narwhal"));
    }

    // A text still being typed when the author goes to another project is
    // finished there, in the background: its scene's picture shows it once
    // the project is shown again.
    void aTextFinishedByASwitchIsInItsScenePicture()
    {
        QVERIFY(m_pOther);
        QDockWidget *pDock = m_pHost->plugin()->dock(QStringLiteral("spScenesDockWidget"));
        auto *pScenes = pDock ? qobject_cast<MUSceneThumbnailView *>(pDock->widget()) : nullptr;
        QVERIFY(pScenes);
        pDock->show();
        pDock->raise();
        MUScene *pScene = scene();
        const auto pictureDrawn = [&] {
            return pScenes->document() == m_pDocument && pScenes->isRendererIdle() && !pScenes->isOutdated(pScene)
                && !pScenes->getThumbnail(pScene).isNull();
        };
        MU_TRY_VERIFY(pictureDrawn());
        const QImage before = pScenes->getThumbnail(pScene).toImage();
        // Pixels of the text's box that differ clearly from the picture before.
        const auto changedInText = [&](const QImage &after) {
            if (after.size() != before.size())
                return -1;
            const double dScale = double(before.width()) / 640;
            const QRect rcText = QRect(QPoint(40, 40) * dScale, QPoint(260, 90) * dScale) & before.rect();
            int nChanged = 0;
            for (int y = rcText.top(); y <= rcText.bottom(); ++y) {
                for (int x = rcText.left(); x <= rcText.right(); ++x) {
                    const QColor a(before.pixel(x, y));
                    const QColor b(after.pixel(x, y));
                    if (qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) > 96)
                        ++nChanged;
                }
            }
            return nChanged;
        };

        typeOnCanvas(named("Greeting"), {{Qt::Key_End, Qt::NoModifier}}, " rip rip rip");
        if (QTest::currentTestFailed())
            return;
        MUDesignerEditor *pOther = PluginFixture::editorOf(m_pOther);
        QVERIFY(pOther && pOther->getSubWindow());
        QMdiArea *pArea = editor()->getSubWindow()->mdiArea();
        pArea->setActiveSubWindow(pOther->getSubWindow());
        QCOMPARE(EditorManager::getInstance()->activeEditor(), pOther);
        // The text reaches the project left behind.
        MU_TRY_VERIFY(static_cast<MUText *>(named("Greeting"))->getInnerHtml().contains(QLatin1String("rip rip rip")));
        MU_TRY_VERIFY(pScenes->document() == m_pOther && pScenes->isRendererIdle());

        pArea->setActiveSubWindow(editor()->getSubWindow());
        QCOMPARE(EditorManager::getInstance()->activeEditor(), editor());
        int nChanged = 0;
        MU_TRY_VERIFY(pictureDrawn() && (nChanged = changedInText(pScenes->getThumbnail(pScene).toImage())) > 10);
    }

    // An answer belongs to its request: one that comes after its wait gave
    // up (the author chose to stop) ends no other wait, so the next Save
    // waits for its own answer and writes the text being edited.
    void aLateAnswerIsForNobody()
    {
        // Long enough that only the give-up asked for ends a wait.
        constexpr int kLongMs = 120000;
        MUDesignerEditor::setFinishPageTimeout(300);
        holdFinishRequests();
        QVERIFY(exposing());
        QSignalSpy asked(exposing(), &MUHTMLExposingCanvas::finishAllTask);
        const QByteArray baBefore = MurelTest::readFile(m_pDocument->getFileName());
        m_pBoxes->clear();
        m_pBoxes->answerNext(MUPrompt::No);
        QVERIFY(trigger(Core::Constants::MU_SAVE));
        QCOMPARE(m_pBoxes->count(), 1);
        QCOMPARE(MurelTest::readFile(m_pDocument->getFileName()), baBefore);
        QCOMPARE(asked.size(), 1);
        const quint64 nLate = asked.first().first().toULongLong();
        QVERIFY(nLate > 0);
        QVERIFY(waitJs(page(), QStringLiteral("(window.lateTicket = %1, true)").arg(nLate)));
        typeOnCanvas(named("Greeting"), {}, "Zebra");
        if (QTest::currentTestFailed())
            return;
        MUDesignerEditor::setFinishPageTimeout(kLongMs);
        m_pBoxes->clear();
        QVERIFY(trigger(Core::Constants::MU_SAVE));
        QCOMPARE(m_pBoxes->count(), 0);
        QVERIFY(QString::fromUtf8(MurelTest::readFile(m_pDocument->getFileName())).contains(QLatin1String("Zebra")));
        QVERIFY(!m_pDocument->isModified());
        QVERIFY(waitJs(page(), "(MurelCanvas.handlers.finishAllTask = window.realFinish, true)"));
    }

    // The editor's own keys reach it while the canvas has the keyboard and
    // its page is busy (a widget's script looping), also while a text is
    // being edited there, when the page takes its own editing keys first:
    // Ctrl+S asks within the time set, since the page cannot finish, and
    // saves.
    void ctrlSWithTheCanvasPageBusySaves_data()
    {
        QTest::addColumn<Edit>("eEdit");
        QTest::newRow("a field left for the canvas") << InspectorField;
        QTest::newRow("a text edited on the canvas") << CanvasText;
    }
    void ctrlSWithTheCanvasPageBusySaves()
    {
        QFETCH(Edit, eEdit);
        MUDesignerEditor::setFinishPageTimeout(300);
        begin(eEdit);
        if (QTest::currentTestFailed())
            return;
        if (eEdit == InspectorField) {
            // Leaving the field takes its value.
            view()->setFocus();
            MU_TRY_VERIFY(qFuzzyCompare(named("Div_1")->getOpacity(), 0.37));
        }
        QVERIFY(m_pDocument->isModified());
        // The text's floating toolbar, shown without activation, is
        // activated here by the offscreen platform: the keyboard goes back
        // to the canvas, as the author left it.
        QApplication::setActiveWindow(m_pHost->window());
        view()->setFocus();
        MU_TRY_COMPARE(QApplication::focusWidget(), view());
        QSignalSpy titled(page(), &QWebEnginePage::titleChanged);
        // Says so before it loops, for as long as no test runs.
        page()->runJavaScript(QStringLiteral("document.title = 'Busy'; { const end = Date.now() + 600000; "
                                             "while (Date.now() < end) {} }"));
        MU_TRY_VERIFY(titled.count() > 0 && page()->title() == QLatin1String("Busy"));
        const qint64 nPid = page()->renderProcessPid();
        // The busy page is ended after the test, and the canvas loads it again.
        const auto endBusyPage = qScopeGuard([this, nPid] {
            // A script asked of the ended page would never answer: the
            // page is asked once it has loaded again.
            QSignalSpy loaded(page(), &QWebEnginePage::loadFinished);
            if (nPid > 0)
                ::kill(pid_t(nPid), SIGKILL);
            MU_TRY_VERIFY(loaded.count() > 0);
            QVERIFY(waitJs(page(), "!!(window.MurelCanvas && MurelCanvas.bridge && MurelCanvas.mirror)"));
        });
        QCOMPARE(QApplication::focusWidget(), view());
        QCOMPARE(canvas()->isEditingText(), eEdit == CanvasText);
        const QString strFile = m_pDocument->getFileName();
        QVERIFY(QFile::remove(strFile));
        m_pBoxes->clear();
        m_pBoxes->answerNext(MUPrompt::Yes);
        QTest::keyClick(view(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(m_pBoxes->count(), 1);
        QCOMPARE(m_pBoxes->requests().first().m_eKind, MUMessageBoxRequest::Warning);
        // It speaks of an edit only when there was one on the canvas.
        const QString strAsked = m_pBoxes->requests().first().m_strText;
        QCOMPARE(strAsked.contains(QLatin1String("edit in progress")), eEdit == CanvasText);
        QVERIFY(QFile::exists(strFile));
        if (eEdit == InspectorField) {
            QVERIFY(QRegularExpression(expected(InspectorField).first)
                        .match(QString::fromUtf8(MurelTest::readFile(strFile)))
                        .hasMatch());
            QVERIFY(!m_pDocument->isModified());
        }
    }
};

MUREL_TEST(TestEditsInProgress)
#include "tst_editsinprogress.moc"
