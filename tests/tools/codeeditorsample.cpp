// A window with the function text editor and the HTML resource editor on
// sample texts, for the code editors' screenshot:
//   scripts/screenshot.sh -e build/tests/tools/codeeditorsample -o build/screenshots/editors.png
#include "core/webengineprocess.h"
#include "editors/mufunctioncontentedit.h"
#include "editors/muresourceeditor.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Shows two editors side by side in one window, each under a label with its class name, and stays
// open until the window is closed. The two constants supply the texts; main() loads each into its
// editor, turns on folding, sets a selection or mark, and wraps the editor with titled() before
// adding it to the window's layout. The text goes in first because the later calls work on it.
const char* const kFunction = "function moveCard(card, distance) {\n"
                              "\t// Slides the card and fades it in.\n"
                              "\tvar x = Math.round(distance * 0.5);\n"
                              "\tif (card.id !== \"intro\") {\n"
                              "\t\tcard.style.left = x + \"px\";\n"
                              "\t\treturn true;\n"
                              "\t}\n"
                              "\treturn false;\n"
                              "}";

// Mixes entities, a comment with an apostrophe, embedded style and script, and a tag running over
// two lines whose quoted title holds a ">" that does not close the tag.
const char* const kHtml = "<!DOCTYPE html>\n"
                          "<html>\n"
                          "<head>\n"
                          "\t<title>Spring &amp; Summer</title>\n"
                          "\t<!-- the card's look -->\n"
                          "\t<style>\n"
                          "\t\t.card { color: #336; }\n"
                          "\t</style>\n"
                          "</head>\n"
                          "<body>\n"
                          "\t<div class=\"card\" id=\"intro\"\n"
                          "\t     title=\"a > b\">Hello&nbsp;world</div>\n"
                          "\t<script>\n"
                          "\t\tif (window.Murel) { start(); }\n"
                          "\t</script>\n"
                          "</body>\n"
                          "</html>";

// The layout makes both the label and pEditor children of the new box. The box itself has no
// parent until the caller adds it to a layout, and from then on the window owns the whole group.
QWidget* titled(QString const& strTitle, QWidget* pEditor)
{
    auto* pBox = new QWidget;
    auto* pLayout = new QVBoxLayout(pBox);
    pLayout->addWidget(new QLabel(strTitle));
    pLayout->addWidget(pEditor);
    return pBox;
}

} // namespace

int main(int argc, char** argv)
{
    // Must stay above the QApplication: Qt WebEngine needs process-wide setup, such as shared
    // OpenGL contexts, before the application object exists.
    WebEngineProcess::prepare();
    QApplication app(argc, argv);
    // Declared after app, so it is destroyed first, together with the editors it owns; widgets
    // must not outlive the QApplication.
    QWidget window;
    window.setWindowTitle(QStringLiteral("Code editors"));
    auto* pLayout = new QHBoxLayout(&window);

    auto* pFunction = new MUFunctionContentEdit;
    pFunction->setPlainText(QString::fromUtf8(kFunction));
    pFunction->setCodeFoldingEnabled(true);
    pFunction->selectFunctionName();
    pLayout->addWidget(titled(QStringLiteral("MUFunctionContentEdit"), pFunction));

    auto* pHtml = new MUHTMLEditor;
    pHtml->setPlainText(QString::fromUtf8(kHtml));
    pHtml->setCodeFoldingEnabled(true);
    // The word occurs three times in kHtml: in the comment, in the style rule and in the class
    // attribute.
    pHtml->mark(QStringLiteral("card"));
    pLayout->addWidget(titled(QStringLiteral("MUHTMLEditor"), pHtml));

    window.resize(1240, 520);
    window.move(20, 20);
    window.show();
    return app.exec();
}
