#pragma once

#include <QDialog>
#include <QList>

class IOptionPage;

// The preferences dialog: keeps its ordered option pages.
class IOptionsDlg : public QDialog
{
    Q_OBJECT
public:
    explicit IOptionsDlg(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags())
        : QDialog(parent, flags)
    {
    }
    ~IOptionsDlg() override = default;

    void addPage(IOptionPage *pPage)
    {
        if (pPage && !m_lsPages.contains(pPage))
            m_lsPages.append(pPage);
    }
    QList<IOptionPage *> getPages() const { return m_lsPages; }

public slots:
    virtual int showModal()
    {
        updateFromConfig();
        return exec();
    }
    virtual void updateFromConfig() {}
    virtual void onApply() {}
    virtual void onCancel() {}
    virtual void onOK() {}
    virtual void onPageChanged(int) {}
    virtual void setChanged(bool) {}
    virtual bool isChanged() { return false; }
    virtual void saveOptions() {}
    virtual void onDataChanged() {}

protected:
    QList<IOptionPage *> m_lsPages;
};
