/*
 * Shows a modal editor for a loading indicator, with a row of controls beside a web view that
 * previews the result live. The constructor builds the widgets, copies the stored settings into
 * them and only then connects the change signals, so filling the controls runs no script. From
 * there each change is turned into one JavaScript statement and run in the preview page, and the
 * stored settings are sent the same way once the page has loaded. The dialog only reads the
 * settings object; a caller takes the chosen values from the getters after run() reports
 * acceptance. A responder can be installed to answer in place of the user.
 */
#include "panels/document/mueditingloadindicatordialog.h"

#include "canvas/muwebengineview.h"
#include "model/document/muloadindicatorprops.h"
#include "ui/mueditorpage.h"
#include "widgets/mucolorpicker.h"
#include "widgets/muslider.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>

namespace {

// The preview page, below the resource folder's "resources".
const char kIndicatorPage[] = "helperhtml/muloadindicator.html";

// One shape: the text for the combo box, marked here for translation and translated when the combo
// box is filled, and the untranslated name the preview page is given. The position in kShapes is
// the shape number, so reordering the rows changes what a stored number means.
struct ShapeRow {
    const char *pszText;
    const char *pszPageName;
};
// Indexed by MULoadIndicatorProps::PreloaderShape.
const ShapeRow kShapes[] = {
    {QT_TRANSLATE_NOOP("LoadIndicatorEditUI", "Oval"), "oval"},
    {QT_TRANSLATE_NOOP("LoadIndicatorEditUI", "Spiral"), "spiral"},
    {QT_TRANSLATE_NOOP("LoadIndicatorEditUI", "Square"), "square"},
    {QT_TRANSLATE_NOOP("LoadIndicatorEditUI", "Rectangle"), "rect"},
    {QT_TRANSLATE_NOOP("LoadIndicatorEditUI", "Rounded Rectangle"), "roundRect"},
};
// Derived from the table, so an added row reaches both the combo box and the bounds check in
// shapePageName().
constexpr int kShapeCount = int(sizeof(kShapes) / sizeof(kShapes[0]));

// Holds the one responder shared by all dialogs. Being a local static it is constructed on first
// use, so it can also be installed during static initialisation. It is returned by reference
// because setResponder() assigns through it.
MUEditingLoadIndicatorDialog::Responder &loadIndicatorResponderSlot()
{
    static MUEditingLoadIndicatorDialog::Responder s_fnResponder;
    return s_fnResponder;
}

// A slider and its spin box need the same range, because each copies its value into the other. If
// a slider went to 500 beside a spin box ending at 400, dragging to 450 would set the box to 400,
// which would pull the slider back to 400.
MUSlider *makeSlider(QWidget *pParent, const char *pszName, int nMin, int nMax)
{
    auto *pSlider = new MUSlider(Qt::Horizontal, pParent);
    pSlider->setObjectName(QLatin1String(pszName));
    pSlider->setRange(nMin, nMax);
    return pSlider;
}

QSpinBox *makeSpinBox(QWidget *pParent, const char *pszName, int nMin, int nMax)
{
    auto *pBox = new QSpinBox(pParent);
    pBox->setObjectName(QLatin1String(pszName));
    pBox->setRange(nMin, nMax);
    // Typing reports a value only when it is confirmed or the box loses focus. With tracking on,
    // typing 120 as the density would also report 12 on the way.
    pBox->setKeyboardTracking(false);
    return pBox;
}

} // namespace

// Creates the widgets and the layout but leaves the shape list empty and the values at their
// defaults; the constructor fills both.
void Ui_LoadIndicatorEditUI::setupUi(QDialog *pDialog)
{
    pDialog->setObjectName(QStringLiteral("LoadIndicatorEditUI"));
    pDialog->resize(842, 499);
    pDialog->setMaximumSize(842, 499);

    auto *pMain = new QVBoxLayout(pDialog);
    auto *pRow = new QHBoxLayout;
    pMain->addLayout(pRow);

    auto *pLeft = new QVBoxLayout;
    pRow->addLayout(pLeft);
    m_pSettingsWidget = new QWidget(pDialog);
    m_pSettingsWidget->setObjectName(QStringLiteral("m_pSettingsWidget"));
    auto *pGrid = new QGridLayout(m_pSettingsWidget);
    pGrid->setContentsMargins(0, 0, 0, 0);
    label_9 = new QLabel(m_pSettingsWidget);
    m_pDiameterSlider = makeSlider(m_pSettingsWidget, "m_pDiameterSlider", 50, 400);
    m_pDiameterSpinbox = makeSpinBox(m_pSettingsWidget, "m_pDiameterSpinbox", 50, 400);
    label_11 = new QLabel(m_pSettingsWidget);
    m_pDensitySlider = makeSlider(m_pSettingsWidget, "m_pDensitySlider", 5, 160);
    m_pDensitySpinbox = makeSpinBox(m_pSettingsWidget, "m_pDensitySpinbox", 5, 160);
    label_10 = new QLabel(m_pSettingsWidget);
    // The range has no slider, so column 1 of its row stays empty. With one decimal from 0.1 to
    // 2.0 the box offers 20 values, and a stored 1.26 is shown and returned as 1.3.
    m_pRangeDSpinbox = new QDoubleSpinBox(m_pSettingsWidget);
    m_pRangeDSpinbox->setObjectName(QStringLiteral("m_pRangeDSpinbox"));
    m_pRangeDSpinbox->setDecimals(1);
    m_pRangeDSpinbox->setSingleStep(0.1);
    m_pRangeDSpinbox->setRange(0.1, 2.0);
    m_pRangeDSpinbox->setKeyboardTracking(false);
    label_13 = new QLabel(m_pSettingsWidget);
    m_pSpeedSlider = makeSlider(m_pSettingsWidget, "m_pSpeedSlider", 1, 50);
    m_pSpeedSpinbox = makeSpinBox(m_pSettingsWidget, "m_pSpeedSpinbox", 1, 50);
    label_12 = new QLabel(m_pSettingsWidget);
    m_pColorPicker = new MUColorPicker(m_pSettingsWidget);
    m_pColorPicker->setObjectName(QStringLiteral("m_pColorPicker"));
    // Keeps the picker from acting as the dialog's default button while it has the focus.
    m_pColorPicker->setAutoDefault(false);
    pGrid->addWidget(label_9, 0, 0);
    pGrid->addWidget(m_pDiameterSlider, 0, 1);
    pGrid->addWidget(m_pDiameterSpinbox, 0, 2);
    pGrid->addWidget(label_11, 1, 0);
    pGrid->addWidget(m_pDensitySlider, 1, 1);
    pGrid->addWidget(m_pDensitySpinbox, 1, 2);
    pGrid->addWidget(label_10, 2, 0);
    pGrid->addWidget(m_pRangeDSpinbox, 2, 2);
    pGrid->addWidget(label_13, 3, 0);
    pGrid->addWidget(m_pSpeedSlider, 3, 1);
    pGrid->addWidget(m_pSpeedSpinbox, 3, 2);
    pGrid->addWidget(label_12, 4, 0);
    pGrid->addWidget(m_pColorPicker, 4, 2);
    pLeft->addWidget(m_pSettingsWidget);

    auto *pShapeGrid = new QGridLayout;
    label_14 = new QLabel(pDialog);
    m_pShapeComboBox = new QComboBox(pDialog);
    m_pShapeComboBox->setObjectName(QStringLiteral("m_pShapeComboBox"));
    m_pShapeComboBox->setView(new QListView(m_pShapeComboBox));
    pShapeGrid->addWidget(label_14, 0, 0);
    pShapeGrid->addItem(new QSpacerItem(20, 10, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    pShapeGrid->addWidget(m_pShapeComboBox, 0, 2);
    pLeft->addLayout(pShapeGrid);
    pLeft->addStretch(1);

    m_pCanvasLoader = new MUWebEngineView(pDialog);
    m_pCanvasLoader->setPage(new MUEditorPage(QLatin1String(kIndicatorPage), m_pCanvasLoader));
    m_pCanvasLoader->setObjectName(QStringLiteral("m_pCanvasLoader"));
    m_pCanvasLoader->setFixedSize(600, 450);
    m_pCanvasLoader->setStyleSheet(QStringLiteral("background-color: rgb(0, 170, 255);"));
    pRow->addWidget(m_pCanvasLoader);

    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, pDialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    pMain->addWidget(buttonBox);
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, pDialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, pDialog, &QDialog::reject);

    // Each call places the second widget right after the first, so the pairs must form a chain in
    // this order.
    QWidget::setTabOrder(m_pDiameterSlider, m_pDiameterSpinbox);
    QWidget::setTabOrder(m_pDiameterSpinbox, m_pDensitySlider);
    QWidget::setTabOrder(m_pDensitySlider, m_pDensitySpinbox);
    QWidget::setTabOrder(m_pDensitySpinbox, m_pRangeDSpinbox);
    QWidget::setTabOrder(m_pRangeDSpinbox, m_pSpeedSlider);
    QWidget::setTabOrder(m_pSpeedSlider, m_pSpeedSpinbox);
    QWidget::setTabOrder(m_pSpeedSpinbox, m_pColorPicker);
    QWidget::setTabOrder(m_pColorPicker, m_pShapeComboBox);
    // Has to come last, since it sets texts on labels and a spin box created above.
    retranslateUi(pDialog);
}

void Ui_LoadIndicatorEditUI::retranslateUi(QDialog *pDialog)
{
    auto tr = [](const char *psz) { return QCoreApplication::translate("LoadIndicatorEditUI", psz); };
    pDialog->setWindowTitle(tr("Preloader"));
    label_9->setText(tr("Diameter"));
    // The suffix is display only; value() still returns the plain number.
    m_pDiameterSpinbox->setSuffix(tr("px"));
    label_11->setText(tr("Density"));
    label_10->setText(tr("Range"));
    label_13->setText(tr("Speed"));
    label_12->setText(tr("Color"));
    label_14->setText(tr("Shape"));
}

// Without a settings object the controls keep their lowest values: diameter 50, density 5, range
// 0.1, speed 1 and the first shape.
MUEditingLoadIndicatorDialog::MUEditingLoadIndicatorDialog(QWidget *pParent, MULoadIndicatorProps *pProps)
    : QDialog(pParent), m_pProps(pProps)
{
    setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    m_pColorPicker->setHasAlpha(false);

    for (int i = 0; i < kShapeCount; ++i)
        m_pShapeComboBox->addItem(QCoreApplication::translate("LoadIndicatorEditUI", kShapes[i].pszText), i);

    // Out-of-range values land on the nearest end through the controls.
    if (m_pProps) {
        m_pDiameterSpinbox->setValue(m_pProps->getDiameter());
        m_pDiameterSlider->setValue(m_pProps->getDiameter());
        m_pDensitySpinbox->setValue(m_pProps->getDensity());
        m_pDensitySlider->setValue(m_pProps->getDensity());
        m_pRangeDSpinbox->setValue(m_pProps->getRange());
        m_pSpeedSpinbox->setValue(m_pProps->getSpeed());
        m_pSpeedSlider->setValue(m_pProps->getSpeed());
        m_pColorPicker->setColor(m_pProps->getColor());
        // An unknown shape gives index -1, which clears the selection; getShape() then reads an
        // empty value and returns 0, the first row.
        m_pShapeComboBox->setCurrentIndex(m_pShapeComboBox->findData(int(m_pProps->getShape())));
    }
    // Must follow the initial values, otherwise each setValue() above would run a script in a page
    // that is not loaded yet.
    connectChanges();

    m_pCanvasLoader->setAcceptDrops(false);
    m_pCanvasLoader->setContextMenuPolicy(Qt::NoContextMenu);
    connect(m_pCanvasLoader, &QWebEngineView::loadFinished, this, &MUEditingLoadIndicatorDialog::onLoadFinished);
    QUrl url = MUEditorPage::addressOf(QLatin1String(kIndicatorPage));
    url.setQuery(QStringLiteral("progress"));
    m_pCanvasLoader->load(url);
}

MUEditingLoadIndicatorDialog::~MUEditingLoadIndicatorDialog()
{
    // The child widgets are destroyed later, by the base class, when the members of this class are
    // already gone. Disconnecting first keeps a late signal from reaching its slots.
    disconnectChanges();
}

// Returns QDialog::Accepted or QDialog::Rejected either way. With a responder the dialog is not
// executed: the responder may set the controls, and its answer becomes the result.
int MUEditingLoadIndicatorDialog::run()
{
    // Taken as a copy, so the call stays valid even if the responder installs another one while it
    // runs.
    const Responder fnResponder = loadIndicatorResponderSlot();
    if (!fnResponder)
        return exec();
    const bool bAccepted = fnResponder(*this);
    setResult(bAccepted ? QDialog::Accepted : QDialog::Rejected);
    return result();
}

void MUEditingLoadIndicatorDialog::setResponder(Responder fnResponder)
{
    loadIndicatorResponderSlot() = std::move(fnResponder);
}

// The spin boxes are the source of the numbers; the sliders only mirror them.
int MUEditingLoadIndicatorDialog::getDiameter() const { return m_pDiameterSpinbox->value(); }
int MUEditingLoadIndicatorDialog::getDensity() const { return m_pDensitySpinbox->value(); }
double MUEditingLoadIndicatorDialog::getRange() const { return m_pRangeDSpinbox->value(); }
int MUEditingLoadIndicatorDialog::getSpeed() const { return m_pSpeedSpinbox->value(); }
QColor MUEditingLoadIndicatorDialog::getColor() const { return m_pColorPicker->getColor(); }
int MUEditingLoadIndicatorDialog::getShape() const { return m_pShapeComboBox->currentData().toInt(); }

// A number outside the table falls back to the first row: 3 gives "rect", while 5 or -1 gives
// "oval".
QString MUEditingLoadIndicatorDialog::shapePageName(int nShape)
{
    return QLatin1String(nShape >= 0 && nShape < kShapeCount ? kShapes[nShape].pszPageName : kShapes[0].pszPageName);
}

// Builds the text without running it. The quoted arguments need no escaping, since they are either
// a hex colour or a name from kShapes: SetShape with 1 gives window.cl.setShape('spiral');. A
// setter outside the enumeration yields an empty string.
QString MUEditingLoadIndicatorDialog::previewStatement(PreviewSetter eSetter, const QVariant &vValue)
{
    switch (eSetter) {
    case SetDiameter:
        return QStringLiteral("window.cl.setDiameter(%1);").arg(vValue.toInt());
    case SetDensity:
        return QStringLiteral("window.cl.setDensity(%1);").arg(vValue.toInt());
    case SetSpeed:
        return QStringLiteral("window.cl.setSpeed(%1);").arg(vValue.toInt());
    case SetRange:
        // Up to six significant digits, no trailing zeros: 1.0 is "1".
        return QStringLiteral("window.cl.setRange(%1);").arg(QString::number(vValue.toDouble(), 'g', 6));
    case SetColor:
        // name() is "#rrggbb" in lower case and drops the alpha.
        return QStringLiteral("window.cl.setColor('%1');").arg(vValue.value<QColor>().name(QColor::HexRgb));
    case SetShape:
        return QStringLiteral("window.cl.setShape('%1');").arg(shapePageName(vValue.toInt()));
    }
    return QString();
}

void MUEditingLoadIndicatorDialog::keyPressEvent(QKeyEvent *pEvent)
{
    // Return confirms a typed value in a spin box; it must not close.
    if (pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter)
        return;
    // Other keys keep their usual meaning, so Escape still cancels.
    QDialog::keyPressEvent(pEvent);
}

void MUEditingLoadIndicatorDialog::runPreviewScript(const QString &strStatement)
{
    // Runs asynchronously and without a callback, so the dialog never learns the result of a
    // statement.
    m_pCanvasLoader->page()->runJavaScript(strStatement);
}

void MUEditingLoadIndicatorDialog::send(PreviewSetter eSetter, const QVariant &vValue)
{
    runPreviewScript(previewStatement(eSetter, vValue));
}

// Slider and spin box share one slot, which tells them apart by sender(). The combo box uses
// activated, which fires for a user's choice but not for setCurrentIndex(). The connections are
// kept so that disconnectChanges() can drop exactly these.
void MUEditingLoadIndicatorDialog::connectChanges()
{
    using Self = MUEditingLoadIndicatorDialog;
    m_lsChangeConnections
        << connect(m_pDiameterSlider, &QSlider::valueChanged, this, &Self::onDiameterChanged)
        << connect(m_pDiameterSpinbox, QOverload<int>::of(&QSpinBox::valueChanged), this, &Self::onDiameterChanged)
        << connect(m_pDensitySlider, &QSlider::valueChanged, this, &Self::onDensityChanged)
        << connect(m_pDensitySpinbox, QOverload<int>::of(&QSpinBox::valueChanged), this, &Self::onDensityChanged)
        << connect(m_pRangeDSpinbox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                   &Self::onRangeChanged)
        << connect(m_pSpeedSlider, &QSlider::valueChanged, this, &Self::onSpeedChanged)
        << connect(m_pSpeedSpinbox, QOverload<int>::of(&QSpinBox::valueChanged), this, &Self::onSpeedChanged)
        << connect(m_pColorPicker, &MUColorPicker::colorChanged, this, &Self::onColorChanged)
        << connect(m_pShapeComboBox, QOverload<int>::of(&QComboBox::activated), this, &Self::onShapeChanged);
}

void MUEditingLoadIndicatorDialog::disconnectChanges()
{
    for (const QMetaObject::Connection &connection : qAsConst(m_lsChangeConnections))
        disconnect(connection);
    m_lsChangeConnections.clear();
}

// Copies the value to the partner control, whose own signal enters this slot again. That nested
// call sets the value already present, which emits nothing, so the exchange ends there. Moving the
// slider from 100 to 120 therefore sends 120 twice, which leaves the preview the same.
void MUEditingLoadIndicatorDialog::onDiameterChanged(int nValue)
{
    if (sender() == m_pDiameterSlider)
        m_pDiameterSpinbox->setValue(nValue);
    else if (sender() == m_pDiameterSpinbox)
        m_pDiameterSlider->setValue(nValue);
    send(SetDiameter, nValue);
}

void MUEditingLoadIndicatorDialog::onDensityChanged(int nValue)
{
    if (sender() == m_pDensitySlider)
        m_pDensitySpinbox->setValue(nValue);
    else if (sender() == m_pDensitySpinbox)
        m_pDensitySlider->setValue(nValue);
    send(SetDensity, nValue);
}

void MUEditingLoadIndicatorDialog::onRangeChanged(double dValue)
{
    send(SetRange, dValue);
}

void MUEditingLoadIndicatorDialog::onSpeedChanged(int nValue)
{
    if (sender() == m_pSpeedSlider)
        m_pSpeedSpinbox->setValue(nValue);
    else if (sender() == m_pSpeedSpinbox)
        m_pSpeedSlider->setValue(nValue);
    send(SetSpeed, nValue);
}

void MUEditingLoadIndicatorDialog::onColorChanged(QColor color)
{
    send(SetColor, color);
}

void MUEditingLoadIndicatorDialog::onShapeChanged(int nValue)
{
    // The signal carries the row, while the shape number is in the item's data; reading it there
    // keeps this right even if rows and numbers stop matching.
    send(SetShape, m_pShapeComboBox->itemData(nValue).toInt());
}

// Brings the freshly loaded page to the stored settings. They are read from the settings object
// again, not from the controls, so that object must still be valid when loading ends.
void MUEditingLoadIndicatorDialog::onLoadFinished()
{
    if (!m_pProps)
        return;
    send(SetDiameter, m_pProps->getDiameter());
    send(SetDensity, m_pProps->getDensity());
    send(SetSpeed, m_pProps->getSpeed());
    send(SetRange, m_pProps->getRange());
    send(SetColor, m_pProps->getColor());
    send(SetShape, int(m_pProps->getShape()));
}
