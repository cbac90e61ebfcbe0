#pragma once

#include <QLineEdit>

class QToolButton;

// A one-line search field with a search button at its right edge; Return or
// the button announces the text.
class MUSearchBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit MUSearchBox(QWidget* parent = nullptr);

signals:
    void searchSubmited(QString strKeyWord);

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;

private slots:
    void onSearchSubmited();

private:
    QToolButton* m_pButton = nullptr;
};
