#include "../canvas/pageinput.h"
#include "../plugin/pluginfixture.h"
#include "commandtrigger.h"
#include "webpagejs.h"

#include "canvas/mucanvas.h"
#include "dialogs/muconverttosymboldialog.h"
#include "model/services/mupromptservice.h"
#include "model/document/musymbol.h"
#include "model/elements/mutext.h"
#include "panels/breakpoints/mubreakpointlistwidget.h"
#include "panels/breakpoints/mubreakpointspanel.h"
#include "ui/mudesignerconstants.h"

#include <QApplication>
#include <QDockWidget>
#include <QImage>
#include <QKeyEvent>
#include <QTextDocumentFragment>
#include <QtTest>

using namespace Designer::Constants;

// The author types into a text in the real editor window and sees each
// letter as it is typed, before the edit ends, whatever the text held when
// the edit began and wherever it stands: judged by the window's own
// picture of the text, not by the page's words.
class TestTypedLetters : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<PluginHost> m_pHost;
    QByteArray m_baOldPath;
    MUEditor *m_pEditor = nullptr;

    MUCanvas *canvas() const { return m_pEditor->getCanvas(); }
    QWebEnginePage *page() const { return canvas()->page(); }
    QWidget *view() const { return canvas()->focusProxy(); }

    // A menu or toolbar entry chosen, once it is there and enabled.
    static bool trigger(const char *pszId)
    {
        return waitUntil([pszId] {
            QAction *pAction = commandAction(pszId);
            return pAction && pAction->isEnabled();
        }) && ::trigger(pszId);
    }

    // A project with a phone layout beside the base one, opened in the
    // window, its canvas drawn.
    bool open(const QString &strName)
    {
        const QString strFile = PluginFixture::makeResponsiveProject(m_pHost->path(QStringLiteral("projects")), strName, 1);
        if (strFile.isEmpty())
            return false;
        if (!m_pHost->window()->openDocument(strFile))
            return false;
        m_pEditor = PluginFixture::editorOf(DocumentManager::getInstance()->findDocument(strFile));
        return m_pEditor && waitUntil([this] { return canvas() && canvas()->hasDrawnScene(); })
               && PageInput::waitPageFitsView(canvas()) && trigger("View.Canvas.Zoom_100%") && PageInput::syncChannel(page());
    }

    MUDocument *document() const { return qobject_cast<MUDocument *>(m_pEditor->getDocument()); }
    QList<MUElement *> elements() const
    {
        QList<MUElement *> lsAll;
        if (MUScene *pScene = document()->getCurrentSymbol()->getSceneManager()->getCurrentScene())
            MUElement::getAllChildren(pScene, lsAll);
        return lsAll;
    }
    // The element an insert just added: the one not in lsBefore.
    int added(const QList<MUElement *> &lsBefore) const
    {
        for (MUElement *pElement : elements())
            if (!lsBefore.contains(pElement))
                return pElement->getId();
        return -1;
    }

    // Where the canvas draws an element, in the view's pixels; empty when
    // it is not drawn.
    QRect drawnBox(int nId)
    {
        const QVariantList ls = evalJs(page(), QStringLiteral("(() => { MurelCanvas.layout(); const e = document.querySelector('#stage [data-id=\"%1\"]:not([data-kind=\"8\"])'); "
                                                                 "if (!e) return null; const r = e.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()")
                                                  .arg(nId))
                                     .toList();
        return ls.size() == 4 ? QRectF(ls.at(0).toDouble(), ls.at(1).toDouble(), ls.at(2).toDouble(), ls.at(3).toDouble()).toAlignedRect()
                              : QRect();
    }
    // Where the words of the edited text lie, and the letter just before
    // the caret, in the view's pixels: left, top, right and bottom of the
    // words, left and right of the letter.
    QVector<double> typedPlace()
    {
        const QVariantList ls = evalJs(page(), "(() => { const b = document.querySelector('[contenteditable]'); const s = getSelection(); "
                                               "if (!b || !s.focusNode || s.focusOffset < 1) return null; "
                                               "const all = document.createRange(); all.selectNodeContents(b); const w = all.getBoundingClientRect(); "
                                               "const r = document.createRange(); r.setStart(s.focusNode, s.focusOffset - 1); "
                                               "r.setEnd(s.focusNode, s.focusOffset); const l = r.getBoundingClientRect(); "
                                               "return [w.left, w.top, w.right, w.bottom, l.left, l.right]; })()")
                                     .toList();
        QVector<double> lsPlace;
        for (const QVariant &v : ls)
            lsPlace << v.toDouble();
        return lsPlace;
    }

    // The double-click that edits element nId in place.
    bool editInPlace(int nId)
    {
        const QRect box = drawnBox(nId);
        if (box.isEmpty() || !PageInput::syncChannel(page()))
            return false;
        return PageInput::doubleClick(canvas(), box.topLeft() + QPoint(qMin(12, box.width() / 2), box.height() / 2))
               && waitUntil([this] { return canvas()->isEditingText(); });
    }

    // The phone layout chosen in the Breakpoints dock, brought to the front.
    bool choosePhoneLayout()
    {
        auto *pPanel = m_pHost->window()->findChild<MUBreakpointsPanel *>();
        auto *pDock = pPanel ? qobject_cast<QDockWidget *>(pPanel->parentWidget()) : nullptr;
        if (!pDock)
            return false;
        pDock->show();
        pDock->raise();
        if (!waitUntil([pPanel] { return pPanel->isVisible(); }))
            return false;
        for (MUBreakpointListWidget *pList : pPanel->findChildren<MUBreakpointListWidget *>()) {
            for (int i = 0; i < pList->count(); ++i) {
                // The widths up to a phone's.
                if (!pList->isVisible() || pList->getOrientation() != 0
                    || pList->item(i)->data(MUBreakpointListWidget::NextSizeRole).toString() != QLatin1String("375"))
                    continue;
                pList->scrollToItem(pList->item(i));
                QTest::mouseClick(pList->viewport(), Qt::LeftButton, Qt::NoModifier, pList->visualItemRect(pList->item(i)).center());
                return waitUntil([this] { return document()->getCurrentSymbol()->getCurrentLayoutId(true) != LayoutKey(0, 0); })
                       && PageInput::syncChannel(page());
            }
        }
        return false;
    }

    // The colour most of a picture shows.
    static QRgb mostOf(const QImage &image)
    {
        QHash<QRgb, int> counts;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ++counts[image.pixel(x, y)];
        QRgb best = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > counts.value(best))
                best = it.key();
        return best;
    }
    static bool apart(QRgb a, QRgb b)
    {
        return qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b)) > 120;
    }

private slots:
    void initTestCase()
    {
        m_baOldPath = qgetenv("MUREL_RESOURCE_PATH");
        qputenv("MUREL_RESOURCE_PATH", qgetenv("MUREL_BIN_DIR"));
        // Each project is closed unsaved.
        MUHostPrompt::setResponder([](const QString &, MUHostPrompt::Buttons eButtons) {
            return eButtons == MUHostPrompt::Ok ? MUHostPrompt::Yes : MUHostPrompt::No;
        });
        MUConvertToSymbolDialog::setResponder([](MUConvertToSymbolDialog &dialog) {
            dialog.setSymbolName(QStringLiteral("Holder"));
            return int(QDialog::Accepted);
        });
        m_pHost.reset(new PluginHost);
        QVERIFY(m_pHost->startShown());
    }
    void cleanupTestCase()
    {
        m_pHost.reset();
        MUConvertToSymbolDialog::setResponder({});
        MUHostPrompt::setResponder({});
        if (m_baOldPath.isEmpty())
            qunsetenv("MUREL_RESOURCE_PATH");
        else
            qputenv("MUREL_RESOURCE_PATH", m_baOldPath);
    }

    void eachLetterIsDrawnAsItIsTyped_data()
    {
        QTest::addColumn<QString>("strState");
        QTest::newRow("a new text") << "new";
        QTest::newRow("an empty box") << "box";
        QTest::newRow("a text emptied after Select All") << "emptied";
        QTest::newRow("after an undo") << "undo";
        QTest::newRow("inside a symbol") << "symbol";
        QTest::newRow("in the phone layout") << "phone";
    }
    void eachLetterIsDrawnAsItIsTyped()
    {
        QFETCH(QString, strState);
        QVERIFY(open(QStringLiteral("Typing-") + strState));
        // The caret is drawn in the colour of no pixel: standing in or
        // beside a letter's box, and blinking, it would pass for a letter.
        QVERIFY(evalJs(page(), "(() => { const s = document.createElement('style'); "
                               "s.textContent = '[contenteditable] { caret-color: transparent; }'; document.head.append(s); return true; })()")
                    .toBool());
        if (strState == QLatin1String("phone"))
            QVERIFY(choosePhoneLayout());
        if (strState == QLatin1String("box") || strState == QLatin1String("symbol")) {
            QVERIFY(trigger(MU_INSERT_RECTANGLE));
            QVERIFY(waitJs(page(), "!!MurelCanvas.editor.drawing"));
            const QPoint from = PageInput::stagePoint(page(), 100, 100);
            const QPoint to = PageInput::stagePoint(page(), 400, 220);
            PageInput::newGesture();
            QVERIFY(PageInput::mouse(canvas(), QEvent::MouseButtonPress, from));
            for (int i = 1; i <= 6; ++i)
                QVERIFY(PageInput::mouse(canvas(), QEvent::MouseMove, from + (to - from) * i / 6, Qt::NoModifier, Qt::LeftButton));
            QVERIFY(PageInput::mouse(canvas(), QEvent::MouseButtonRelease, to));
            MU_TRY_COMPARE(elements().size(), 1);
        }
        if (strState == QLatin1String("symbol")) {
            QVERIFY(trigger(MU_EDIT_CONVERT_TO_SYMBOL));
            MU_TRY_VERIFY(elements().value(0) && elements().value(0)->getType() == MU::ElementSymbol);
            QVERIFY(PageInput::syncChannel(page()));
            QVERIFY(canvas()->getEditSymbolAction()->isEnabled());
            canvas()->getEditSymbolAction()->trigger();
            MU_TRY_VERIFY(!document()->getEditingSymbolStack().isEmpty());
            QVERIFY(waitUntil([this] { return canvas()->hasDrawnScene(); }) && PageInput::syncChannel(page()));
        }
        int nId = -1;
        if (strState == QLatin1String("box")) {
            nId = elements().first()->getId();
        } else {
            const QList<MUElement *> lsBefore = elements();
            QVERIFY(trigger(MU_INSERT_TEXT));
            MU_TRY_VERIFY((nId = added(lsBefore)) >= 0);
        }
        MU_TRY_VERIFY(!drawnBox(nId).isEmpty());
        QVERIFY(editInPlace(nId));
        if (strState == QLatin1String("emptied")) {
            // Words on two lines, then all of them selected and deleted.
            QTest::keyClicks(view(), QStringLiteral("words that wrap onto two lines"));
            QVERIFY(waitJs(page(), "document.querySelector('[contenteditable]').getClientRects()[0].height > 30"));
            QTest::keyClick(view(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(view(), Qt::Key_Delete);
        } else if (strState == QLatin1String("undo")) {
            QTest::keyClicks(view(), QStringLiteral("Words"));
            QVERIFY(waitJs(page(), "document.querySelector('[contenteditable]').textContent === 'Words'"));
            QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
        }
        QVERIFY(waitJs(page(), "document.querySelector('[contenteditable]').textContent === ''"));
        const QRect box = drawnBox(nId);
        QVERIFY(!box.isEmpty());
        for (const QChar letter : QStringLiteral("Typed")) {
            QTest::keyClicks(view(), QString(letter));
            QVERIFY(waitJs(page(), QStringLiteral("document.querySelector('[contenteditable]').textContent.endsWith('%1')").arg(letter)));
            const QVector<double> place = typedPlace();
            QVERIFY(place.size() == 6 && place.at(5) - place.at(4) > 6);
            // The picture of the text: the typed letter drawn in its own
            // box, 2 px in from the caret's places at either side, and the
            // words drawn from where they begin to where they end (a late
            // picture, of the words before the key, spans other places), 6 px
            // in from the box's frame and handles.
            int nInk = 0;
            int nLeft = 0;
            int nRight = 0;
            const auto drawn = [&] {
                const QImage now = canvas()->grab(box).toImage();
                const QRgb ground = mostOf(now);
                nInk = 0;
                nLeft = now.width();
                nRight = -1;
                for (int y = qMax(0, int(place.at(1)) - box.top()); y < qMin(now.height(), int(place.at(3)) - box.top()); ++y) {
                    for (int x = 6; x < now.width() - 6; ++x) {
                        if (!apart(now.pixel(x, y), ground))
                            continue;
                        nLeft = qMin(nLeft, x);
                        nRight = qMax(nRight, x + 1);
                        nInk += x >= place.at(4) + 2 - box.left() && x < place.at(5) - 2 - box.left();
                    }
                }
                return nInk >= 4 && qAbs(nLeft + box.left() - place.at(0)) <= 3 && qAbs(nRight + box.left() - place.at(2)) <= 3;
            };
            const bool bDrawn = waitUntil(drawn);
            const QString strWords = nRight < 0 ? QStringLiteral("no words drawn")
                                                : QStringLiteral("words drawn from %1 to %2").arg(nLeft + box.left()).arg(nRight + box.left());
            QVERIFY2(bDrawn, qPrintable(QStringLiteral("\"%1\" typed: %2 of its pixels drawn, %3 for words from %4 to %5")
                                             .arg(letter)
                                             .arg(nInk)
                                             .arg(strWords)
                                             .arg(place.at(0))
                                             .arg(place.at(2))));
        }
        QTest::keyClick(view(), Qt::Key_Escape);
        MU_TRY_VERIFY(!canvas()->isEditingText());
        QPointer<MUDocument> pDocument = document();
        EditorManager::getInstance()->closeEditorsOfDocument(pDocument);
        MU_TRY_VERIFY(!pDocument || !PluginFixture::editorOf(pDocument));
    }

    // A key whose text lies beyond U+FFFF (an emoji, a mathematical letter,
    // a CJK character of plane 2) and a combining accent reach the text on
    // the canvas as those characters, the key's own text, and are kept so
    // when the edit ends.
    void charactersBeyondTheBasicPlaneArriveWhole()
    {
        QVERIFY(open(QStringLiteral("Wide")));
        const QList<MUElement *> lsBefore = elements();
        QVERIFY(trigger(MU_INSERT_TEXT));
        int nId = -1;
        MU_TRY_VERIFY((nId = added(lsBefore)) >= 0);
        MU_TRY_VERIFY(!drawnBox(nId).isEmpty());
        QVERIFY(editInPlace(nId));
        const QString strTyped = QString::fromUcs4(U"a\U0001F600\U0001D400\U0002000Be\u0301z");
        for (const uint nCodePoint : strTyped.toUcs4()) {
            // As the window system gives the key: its text whole, its key
            // the first unit's.
            const QString strText = QString::fromUcs4(reinterpret_cast<const char32_t *>(&nCodePoint), 1);
            QKeyEvent press(QEvent::KeyPress, strText.at(0).toUpper().unicode(), Qt::NoModifier, strText);
            QApplication::sendEvent(view(), &press);
            QKeyEvent release(QEvent::KeyRelease, strText.at(0).toUpper().unicode(), Qt::NoModifier, strText);
            QApplication::sendEvent(view(), &release);
        }
        const auto typed = [this] {
            return evalJs(page(), "[...document.querySelector('[contenteditable]').textContent].map(c => c.codePointAt(0))"
                                  ".join(' ')")
                .toString();
        };
        QStringList lsExpected;
        for (const uint nCodePoint : strTyped.toUcs4())
            lsExpected << QString::number(nCodePoint);
        MU_TRY_COMPARE(typed(), lsExpected.join(QLatin1Char(' ')));
        QTest::keyClick(view(), Qt::Key_Escape);
        MU_TRY_VERIFY(!canvas()->isEditingText());
        MUElement *pText = nullptr;
        for (MUElement *pElement : elements()) {
            if (pElement->getId() == nId)
                pText = pElement;
        }
        QVERIFY(pText);
        MU_TRY_COMPARE(QTextDocumentFragment::fromHtml(static_cast<MUText *>(pText)->getInnerHtml()).toPlainText(), strTyped);
        QPointer<MUDocument> pDocument = document();
        EditorManager::getInstance()->closeEditorsOfDocument(pDocument);
        MU_TRY_VERIFY(!pDocument || !PluginFixture::editorOf(pDocument));
    }
};

MUREL_TEST(TestTypedLetters)
#include "tst_typedletters.moc"
