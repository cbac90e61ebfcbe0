#pragma once

#include <QWidget>

// One page of the preferences dialog. The changed flag and the
// "load the widgets next time" flag are the host's bookkeeping.
class IOptionPage : public QWidget
{
    Q_OBJECT
public:
    explicit IOptionPage(QWidget *parent = nullptr) : QWidget(parent)
    {
        connect(this, &IOptionPage::dataChanged, this, [this] { m_bChanged = true; });
    }
    ~IOptionPage() override = default;

    virtual bool isChanged() const { return m_bChanged; }
    virtual void setChanged(bool bChanged) { m_bChanged = bChanged; }
    virtual void initValues() { m_bNeedInitConfig2UI = false; }
    virtual void saveChanges() { m_bChanged = false; }
    virtual void discardChanges() { m_bChanged = false; }
    virtual void setNeedInitConfig2UI() { m_bNeedInitConfig2UI = true; }
    bool needInitConfig2UI() const { return m_bNeedInitConfig2UI; }

signals:
    void dataChanged();

private:
    bool m_bChanged = false;
    bool m_bNeedInitConfig2UI = true;
};
