#pragma once

#include <QString>
#include <QVector>

class MUAbstractInspectorPage;
class MUInspector;
class MUInspectorPageTitle;
class MUUpdateViewInfo;
class QObject;
class QWidget;

// One collapsible page of an inspector tab: its title, page id, title bar
// and content page. It decides from the inspector's selection whether the
// page shows, marks the page dirty for the messages that concern it and, at
// the end of each command, refreshes a shown, expanded, dirty page that is
// on screen. The inspector owns its descriptors.
class MUAbstractInspectorPageInfo
{
public:
    MUAbstractInspectorPageInfo(const QString &strTitle, MUInspector *pInspector, int nPageId);
    virtual ~MUAbstractInspectorPageInfo() = default;

    // True when the page should show for the inspector's selection.
    virtual bool shouldShowPageWhenSelectChanged() const = 0;
    // Marks the page dirty for the descriptor's own message ids.
    virtual void doPrepareHandleDocumentChanged(MUUpdateViewInfo *pInfo) = 0;
    // A new content page with the parent, or null when the page class has
    // not joined the table yet.
    virtual MUAbstractInspectorPage *doCreateContentPage(QWidget *pParent) = 0;
    // True when the content page marks the title (browser warnings), so that
    // it is made as soon as the title shows, expanded or not.
    virtual bool marksTitle() const { return true; }

    // Creates, attaches and places the content page when there is none; a
    // page made while a document is open reads its web fonts at once.
    void createContentWin();
    // Every message of the active editor, and a synthetic end of command
    // when a page is expanded.
    void update(QObject *pUpdateInfo);

    MUAbstractInspectorPage *getContentPage() const { return m_pContentPage; }
    MUInspectorPageTitle *getTitle() const { return m_pTitle; }
    void setTitle(MUInspectorPageTitle *pTitle) { m_pTitle = pTitle; }
    QString getTitleText() const { return m_strTitle; }
    int getPageId() const { return m_nPageId; }
    MUInspector *getInspector() const { return m_pInspector; }
    bool isExpanded() const { return m_bExpanded; }
    void setExpanded(bool b) { m_bExpanded = b; }
    bool isShown() const { return m_bShown; }
    void setShown(bool b) { m_bShown = b; }
    bool isDirty() const { return m_bDirty; }
    void setDirty(bool b) { m_bDirty = b; }

protected:
    MUAbstractInspectorPage *m_pContentPage = nullptr;
    MUInspectorPageTitle *m_pTitle = nullptr;
    QString m_strTitle;
    bool m_bExpanded = false;
    bool m_bShown = false;
    int m_nPageId = 0;
    MUInspector *m_pInspector = nullptr;
    bool m_bDirty = false;
};

// The rules and messages of one page, as data.
struct MUInspectorPageRow {
    enum Rule {
        AnyElement, // at least one element selected
        AllOf,      // every selected element's kind is listed
        NoneOf,     // no selected element's kind is listed
        SceneOnly,  // no element selected, a scene selected or current
        SceneOrNoneOf // a current scene with no element, else NoneOf
    };
    int nPageId;
    const char *pszTitle; // translated in the "MUPropertiesTabsWidget" context
    Rule eRule;
    QVector<int> lsKinds; // MU::ElementType values of the rule
    bool bNoLine;         // a selected free-form line hides the page
    QVector<int> lsDirtyIds;
    // Ids that also mark the font list out of date (the Text page).
    QVector<int> lsFontIds;
    // Makes the page's content; null until the page class exists.
    MUAbstractInspectorPage *(*pfnCreatePage)(QWidget *pParent);
    // The content shows browser warnings on the title.
    bool bMarksTitle = false;
};

// The sixteen pages by page id (1 to 18; 2 and 11 are unused).
const QVector<MUInspectorPageRow> &inspectorPageRows();
const MUInspectorPageRow *inspectorPageRow(int nPageId);

// The five tabs of the properties panel.
struct MUInspectorTabRow {
    const char *pszLabel; // translated in the "MUPropertiesTabsWidget" context
    const char *pszIcon;
    QVector<int> lsPageIds;
};
const QVector<MUInspectorTabRow> &inspectorTabRows();

// A descriptor driven by its row.
class MUInspectorPageInfo : public MUAbstractInspectorPageInfo
{
public:
    // Creates the content page (hidden) and places it in the column: at once,
    // or with bPageWhenShown the first time the inspector shows the page.
    MUInspectorPageInfo(const MUInspectorPageRow &row, const QString &strTitle, MUInspector *pInspector,
                        bool bPageWhenShown = false);

    bool shouldShowPageWhenSelectChanged() const override;
    void doPrepareHandleDocumentChanged(MUUpdateViewInfo *pInfo) override;
    MUAbstractInspectorPage *doCreateContentPage(QWidget *pParent) override;
    bool marksTitle() const override { return m_row.bMarksTitle; }
    // True for a page that a scene shows while no element is selected, as
    // every project shows as it opens.
    bool showsForSceneAlone() const;

    // The Text page reloads its font list when a resource came back or went.
    bool isFontsChanged() const { return m_bFontsChanged; }
    void setFontsChanged(bool b) { m_bFontsChanged = b; }

private:
    MUInspectorPageRow m_row;
    bool m_bFontsChanged = false;
};
