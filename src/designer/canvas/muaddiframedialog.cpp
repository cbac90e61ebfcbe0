/*
 * Builds the form in which an HTML widget gets its source, a typed address or a project resource,
 * and runs it. The two radio buttons are the only record of the mode: onTypeChange() derives from
 * them which fields show, and isResourceUrl() reads them back. The resource manager and init()
 * belong before run(), and the getters are read after it. The responder and the picker are single
 * functions shared by all dialogs of the process.
 */
#include "canvas/muaddiframedialog.h"

#include "model/resources/muresourcemanager.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The static is made on first use, so setResponder() may be called at any time, and the returned
// reference lets run() see what was set. It is empty until then. pickerSlot() works the same way.
MUAddIframeDialog::Responder &iframeResponderSlot()
{
    static MUAddIframeDialog::Responder s_fn;
    return s_fn;
}

MUAddIframeDialog::ResourcePicker &pickerSlot()
{
    static MUAddIframeDialog::ResourcePicker s_fn;
    return s_fn;
}

} // namespace

// Every widget gets the dialog as its parent and is deleted with it, so the members here are plain
// pointers that own nothing. The grid has labels in column 0 and fields in column 1, with one row
// each for type, source and size.
void Ui_AddIframeDialogUI::setupUi(QDialog *pDialog)
{
    pDialog->setObjectName(QStringLiteral("AddIframeDialogUI"));
    pDialog->resize(431, 133);
    pDialog->setMaximumSize(500, 300);
    verticalLayout = new QVBoxLayout(pDialog);
    gridLayout = new QGridLayout();
    label = new QLabel(pDialog);
    label->setObjectName(QStringLiteral("label"));
    gridLayout->addWidget(label, 0, 0);
    auto *pTypeRow = new QHBoxLayout();
    m_pURLRb = new QRadioButton(pDialog);
    m_pURLRb->setObjectName(QStringLiteral("m_pURLRb"));
    // Radio buttons with the same parent exclude each other, so checking one unchecks the other.
    // No signal is connected yet, which is why the constructor calls onTypeChange() itself.
    m_pURLRb->setChecked(true);
    m_pResourceRb = new QRadioButton(pDialog);
    m_pResourceRb->setObjectName(QStringLiteral("m_pResourceRb"));
    pTypeRow->addWidget(m_pURLRb);
    pTypeRow->addWidget(m_pResourceRb);
    pTypeRow->addStretch();
    gridLayout->addLayout(pTypeRow, 0, 1);

    m_pURLLabel = new QLabel(pDialog);
    m_pURLLabel->setObjectName(QStringLiteral("m_pURLLabel"));
    gridLayout->addWidget(m_pURLLabel, 1, 0);
    auto *pUrlRow = new QHBoxLayout();
    m_pInputURL = new QLineEdit(pDialog);
    m_pInputURL->setObjectName(QStringLiteral("m_pInputURL"));
    m_pInputURL->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pInputURL->setMinimumHeight(22);
    m_pInputURL->setText(QStringLiteral("https://"));
    m_pResouceNameLineEdit = new QLineEdit(pDialog);
    // The object name repeats the member's spelling, so a lookup with findChild() has to use it
    // too.
    m_pResouceNameLineEdit->setObjectName(QStringLiteral("m_pResouceNameLineEdit"));
    m_pResouceNameLineEdit->setReadOnly(true);
    m_pFromResourcesBtn = new QPushButton(pDialog);
    m_pFromResourcesBtn->setObjectName(QStringLiteral("m_pFromResourcesBtn"));
    // Both kinds of source share this one cell; onTypeChange() keeps only one of them visible.
    pUrlRow->addWidget(m_pInputURL);
    pUrlRow->addWidget(m_pResouceNameLineEdit);
    pUrlRow->addWidget(m_pFromResourcesBtn);
    gridLayout->addLayout(pUrlRow, 1, 1);

    m_pWidthLabel = new QLabel(pDialog);
    m_pWidthLabel->setObjectName(QStringLiteral("m_pWidthLabel"));
    gridLayout->addWidget(m_pWidthLabel, 2, 0);
    auto *pSizeRow = new QHBoxLayout();
    m_pSpinWidth = new QSpinBox(pDialog);
    m_pSpinWidth->setObjectName(QStringLiteral("m_pSpinWidth"));
    // The spin box holds its value within the range: setValue(6000) gives 5000 and setValue(0)
    // gives 1, so a size is never zero.
    m_pSpinWidth->setRange(1, 5000);
    m_pSpinWidth->setValue(300);
    m_pHeightLabel = new QLabel(pDialog);
    m_pHeightLabel->setObjectName(QStringLiteral("m_pHeightLabel"));
    m_pSpinHeight = new QSpinBox(pDialog);
    m_pSpinHeight->setObjectName(QStringLiteral("m_pSpinHeight"));
    m_pSpinHeight->setRange(1, 5000);
    m_pSpinHeight->setValue(200);
    pSizeRow->addWidget(m_pSpinWidth);
    pSizeRow->addWidget(m_pHeightLabel);
    pSizeRow->addWidget(m_pSpinHeight);
    pSizeRow->addStretch();
    gridLayout->addLayout(pSizeRow, 2, 1);

    verticalLayout->addLayout(gridLayout);
    // Takes up the spare height, so the fields stay at the top and the buttons at the bottom.
    verticalLayout->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_pButtonBox = new QDialogButtonBox(pDialog);
    m_pButtonBox->setObjectName(QStringLiteral("m_pButtonBox"));
    m_pButtonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    verticalLayout->addWidget(m_pButtonBox);
    QWidget::setTabOrder(m_pSpinWidth, m_pSpinHeight);
    retranslateUi(pDialog);
}

// Sets texts only, so it can run again without touching what was entered. The translations are
// looked up in the context "QDialog", not under this class's name.
void Ui_AddIframeDialogUI::retranslateUi(QDialog *pDialog)
{
    pDialog->setWindowTitle(QDialog::tr("HTML Widget"));
    label->setText(QDialog::tr("Type"));
    m_pURLRb->setText(QDialog::tr("URL"));
    m_pResourceRb->setText(QDialog::tr("Resource"));
    m_pURLLabel->setText(QDialog::tr("URL"));
    m_pFromResourcesBtn->setText(QDialog::tr("From Resources"));
    m_pWidthLabel->setText(QDialog::tr("Width"));
    m_pHeightLabel->setText(QDialog::tr("Height"));
}

MUAddIframeDialog::MUAddIframeDialog(QWidget *pParent, Qt::WindowFlags flags) : QDialog(pParent, flags)
{
    m_ui.setupUi(this);
    // Lets eventFilter() see a double click on the read-only field.
    m_ui.m_pResouceNameLineEdit->installEventFilter(this);
    // The picker comes with the resource pickers; until then there is none.
    m_ui.m_pFromResourcesBtn->setEnabled(hasResourcePicker());
    onTypeChange();
    // Watching one radio button is enough: each change of mode toggles it exactly once, and by
    // then the URL button already has its new state.
    m_lsConnections << connect(m_ui.m_pButtonBox, &QDialogButtonBox::accepted, this, &QDialog::accept)
                    << connect(m_ui.m_pButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject)
                    << connect(m_ui.m_pFromResourcesBtn, &QPushButton::clicked, this,
                               &MUAddIframeDialog::onFromResources)
                    << connect(m_ui.m_pResourceRb, &QRadioButton::toggled, this, &MUAddIframeDialog::onTypeChange);
}

MUAddIframeDialog::~MUAddIframeDialog()
{
    // The child widgets are deleted later, in the QWidget destructor. With the connections cut
    // here, no signal they send on the way reaches this half-destroyed object.
    for (const QMetaObject::Connection &connection : qAsConst(m_lsConnections))
        disconnect(connection);
}

// Checking the button switches the fields through its toggled signal. A null resource still
// selects this mode, and getResource() then returns null until one is picked.
void MUAddIframeDialog::init(MUResource *pResource)
{
    m_ui.m_pResourceRb->setChecked(true);
    m_pResource = pResource;
    if (pResource)
        m_ui.m_pResouceNameLineEdit->setText(MUResourceManager::getUrlResource(pResource));
    hideSizeFields();
}

void MUAddIframeDialog::init(const QString &strUrl)
{
    m_ui.m_pURLRb->setChecked(true);
    m_ui.m_pInputURL->setText(strUrl);
    hideSizeFields();
}

// The fields are hidden but keep their values: after init() the size getters still return 300 and
// 200 unless a responder changed them, which says nothing about the edited widget's size.
void MUAddIframeDialog::hideSizeFields()
{
    m_ui.m_pWidthLabel->hide();
    m_ui.m_pSpinWidth->hide();
    m_ui.m_pHeightLabel->hide();
    m_ui.m_pSpinHeight->hide();
}

int MUAddIframeDialog::getWidth() const
{
    return m_ui.m_pSpinWidth->value();
}

int MUAddIframeDialog::getHeight() const
{
    return m_ui.m_pSpinHeight->value();
}

// Returns the text in either mode. Switching the type clears neither the address nor the resource,
// so isResourceUrl() decides which of the two counts.
QString MUAddIframeDialog::getUrl() const
{
    return m_ui.m_pInputURL->text();
}

bool MUAddIframeDialog::isResourceUrl() const
{
    return m_ui.m_pResourceRb->isChecked();
}

int MUAddIframeDialog::run()
{
    // With a responder neither exec() nor accept() runs here; its answer alone becomes the result,
    // true giving Accepted.
    if (iframeResponderSlot())
        return iframeResponderSlot()(*this) ? QDialog::Accepted : QDialog::Rejected;
    return exec();
}

// Stays in force for later dialogs until replaced; an empty function brings the modal run back.
void MUAddIframeDialog::setResponder(Responder fnResponder)
{
    iframeResponderSlot() = std::move(fnResponder);
}

void MUAddIframeDialog::setResourcePicker(ResourcePicker fnPicker)
{
    pickerSlot() = std::move(fnPicker);
}

// The constructor asks this once, so a picker installed later does not enable the button of a
// dialog that already exists.
bool MUAddIframeDialog::hasResourcePicker()
{
    return bool(pickerSlot());
}

void MUAddIframeDialog::onTypeChange()
{
    const bool bUrl = m_ui.m_pURLRb->isChecked();
    m_ui.m_pInputURL->setVisible(bUrl);
    m_ui.m_pResouceNameLineEdit->setVisible(!bUrl);
    m_ui.m_pFromResourcesBtn->setVisible(!bUrl);
    // The focus moves along with the mode, since the field that had it may just have been hidden.
    if (bUrl)
        m_ui.m_pInputURL->setFocus(Qt::OtherFocusReason);
    else
        m_ui.m_pFromResourcesBtn->setFocus(Qt::OtherFocusReason);
}

void MUAddIframeDialog::onFromResources()
{
    // Needed even though the button is disabled without a picker, because a double click on the
    // name field also leads here.
    if (!pickerSlot())
        return;
    MUResource *pChosen = pickerSlot()(this, m_pResourceManager);
    // A cancelled picker keeps the previous choice, so that the field and
    // the resource handed back agree.
    if (!pChosen)
        return;
    m_pResource = pChosen;
    m_ui.m_pResouceNameLineEdit->setText(MUResourceManager::getUrlResource(pChosen));
}

bool MUAddIframeDialog::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    if (pWatched == m_ui.m_pResouceNameLineEdit && pEvent->type() == QEvent::MouseButtonDblClick) {
        onFromResources();
        // Ends the event here, so the line edit does not also select a word.
        return true;
    }
    return QDialog::eventFilter(pWatched, pEvent);
}
