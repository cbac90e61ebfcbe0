#pragma once

#include <QColor>
#include <QDialog>
#include <QString>
#include <QVariant>

#include <functional>

class MUColorPicker;
class MULoadIndicatorProps;
class MUSlider;
class MUWebEngineView;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class QSpinBox;
class QWidget;

// The controls of the loading-indicator dialog, built in code.
class Ui_LoadIndicatorEditUI
{
public:
    QWidget *m_pSettingsWidget = nullptr;
    QLabel *label_9 = nullptr;
    MUSlider *m_pDiameterSlider = nullptr;
    QSpinBox *m_pDiameterSpinbox = nullptr;
    QLabel *label_11 = nullptr;
    MUSlider *m_pDensitySlider = nullptr;
    QSpinBox *m_pDensitySpinbox = nullptr;
    QLabel *label_10 = nullptr;
    QDoubleSpinBox *m_pRangeDSpinbox = nullptr;
    QLabel *label_13 = nullptr;
    MUSlider *m_pSpeedSlider = nullptr;
    QSpinBox *m_pSpeedSpinbox = nullptr;
    QLabel *label_12 = nullptr;
    MUColorPicker *m_pColorPicker = nullptr;
    QLabel *label_14 = nullptr;
    QComboBox *m_pShapeComboBox = nullptr;
    MUWebEngineView *m_pCanvasLoader = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    void setupUi(QDialog *pDialog);
    void retranslateUi(QDialog *pDialog);
};

// Edits the six values of a loading indicator beside a live preview: the
// player's indicator in the page resources/helperhtml/muloadindicator.html,
// driven by script statements that are sent without waiting for an answer.
// The record is only read; the caller reads the getters after acceptance.
//
// Test seam: while a responder is set, run() shows nothing; the responder
// sets the controls and answers whether OK was pressed.
class MUEditingLoadIndicatorDialog : public QDialog, public Ui_LoadIndicatorEditUI
{
    Q_OBJECT
public:
    using Responder = std::function<bool(MUEditingLoadIndicatorDialog &dialog)>;
    // The page's setters, in the order a loaded page receives them.
    enum PreviewSetter { SetDiameter, SetDensity, SetSpeed, SetRange, SetColor, SetShape };

    // pProps is not owned and must outlive the dialog; null leaves the
    // controls at their minimum and the preview at its defaults.
    MUEditingLoadIndicatorDialog(QWidget *pParent, MULoadIndicatorProps *pProps);
    ~MUEditingLoadIndicatorDialog() override;

    // exec(), or the responder's answer.
    int run();
    static void setResponder(Responder fnResponder);

    int getDiameter() const;
    int getDensity() const;
    double getRange() const;
    int getSpeed() const;
    QColor getColor() const;
    int getShape() const;

    // The script statement that gives the page one value: an int for the
    // three counts, a double for the range, a QColor (sent without alpha)
    // and a shape value (an unknown one is an oval).
    static QString previewStatement(PreviewSetter eSetter, const QVariant &vValue);
    // The page's name of a shape value.
    static QString shapePageName(int nShape);

protected:
    void keyPressEvent(QKeyEvent *pEvent) override;
    // Hands one statement to the preview page; tests listen here.
    virtual void runPreviewScript(const QString &strStatement);

private slots:
    void onDiameterChanged(int nValue);
    void onDensityChanged(int nValue);
    void onRangeChanged(double dValue);
    void onSpeedChanged(int nValue);
    void onColorChanged(QColor color);
    void onShapeChanged(int nValue);
    void onLoadFinished();

private:
    void connectChanges();
    void disconnectChanges();
    void send(PreviewSetter eSetter, const QVariant &vValue);

    MULoadIndicatorProps *m_pProps = nullptr;
    QList<QMetaObject::Connection> m_lsChangeConnections;
};
