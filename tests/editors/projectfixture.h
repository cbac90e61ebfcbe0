/*
 * Builds a throwaway project on disk and a live document for editor tests to work on. The
 * constructor makes the folder, points the resource lookup into it, opens the document and then
 * starts collecting the ids sent through dataChanged. Tests add code resources and HTML widgets
 * through the helpers, act on the document and look at the collected ids with count().
 */
#pragma once

#include "filefixtures.h"
#include "testregistry.h"

#include "core/icore.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/muhtmlwidget.h"
#include "model/resources/muotherresource.h"
#include "model/resources/muresourcemanager.h"
#include "commands/mucommandaction.h"
#include "commands/muelementcommandaction.h"
#include "commands/muupdateviewinfo.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUndoStack>

#include <memory>

// A new project in a folder of its own, with a resource folder of its own
// for the player runtime (MUREL_RESOURCE_PATH) whose templates a test may
// write, and a record of the message ids the document announces.
struct ProjectFixture {
    ProjectFixture()
    {
        m_pDir.reset(new QTemporaryDir(MurelTest::tempRoot() + QStringLiteral("/editors-XXXXXX")));
        // The variable is process-wide and outlives the fixture; each new fixture overwrites it
        // with its own host folder.
        qputenv("MUREL_RESOURCE_PATH", QFile::encodeName(path(QStringLiteral("host"))));
        ICore::setResourcePath(QString());
        m_pDocument.reset(new MUDocument);
        QDir().mkpath(path(QStringLiteral("project")));
        m_pDocument->setFileName(path(QStringLiteral("project/show.murel")));
        m_bOpen = m_pDocument->openTempDocument(320, 240, 1, false);
        // Connected after openTempDocument, so ids sent while opening are not in the list. The
        // lambda keeps this, so the fixture has to stay at the address where it was built.
        QObject::connect(m_pDocument.get(), &IDocument::dataChanged, [this](QObject* pObject) {
            m_lsMessages << static_cast<MUUpdateViewInfo*>(pObject)->cmd;
        });
    }

    QString path(QString const& strName) const { return m_pDir->filePath(strName); }
    bool writeTemplate(QString const& strFile, QByteArray const& ba) const
    {
        return MurelTest::writeFile(path(QStringLiteral("host/resources/canvas/player/") + strFile), ba);
    }

    // A code resource whose file in the resource folder holds strText.
    MUOtherResource* addCode(MUOtherResource::OtherResourceType eKind, QString const& strFile, QString const& strText,
                             bool bInclude = true) const
    {
        auto* pCode = new MUOtherResource;
        // A kind that is neither HTML nor CSS is filed as script.
        const MUResource::ResourceType eType = eKind == MUOtherResource::HtmlFile ? MUResource::ResourceHtml
            : eKind == MUOtherResource::CssFile                                   ? MUResource::ResourceCss
                                                                                  : MUResource::ResourceJs;
        pCode->setType(eType);
        pCode->setResourceType(eKind);
        // Only the last suffix goes: "a.min.js" gives the name "a.min".
        pCode->setName(QFileInfo(strFile).completeBaseName());
        pCode->setFileName(strFile);
        // For an HTML file bInclude has no effect.
        if (eKind != MUOtherResource::HtmlFile)
            pCode->setIncludeResource(bInclude);
        m_pDocument->getResourceManager()->addResource(pCode);
        pCode->setContent(strText);
        return pCode;
    }

    // An HTML widget in the first scene showing pResource (may be null).
    MUHTMLWidget* addHtmlWidget(MUResource* pResource, QString const& strName) const
    {
        auto* pWidget = static_cast<MUHTMLWidget*>(MUElementFactory::createElement(MU::ElementHTMLWidget));
        pWidget->initDefault();
        pWidget->setName(strName);
        // first() needs a scene to be there already.
        m_pDocument->getSceneManager()->getScenes().first()->addElement(pWidget, -1, nullptr);
        pWidget->setHTMLResource(pResource);
        return pWidget;
    }

    MUDocument* doc() const { return m_pDocument.get(); }
    QUndoStack* undoStack() const { return m_pDocument->getUndoStack(); }
    int count(int nId) const { return m_lsMessages.count(nId); }

    // Declared before the document and so destroyed after it: the folder still exists while the
    // document shuts down.
    std::unique_ptr<QTemporaryDir> m_pDir;
    std::unique_ptr<MUDocument> m_pDocument;
    QList<int> m_lsMessages;
    // The constructor cannot return a result, so a test has to check this before relying on the
    // document.
    bool m_bOpen = false;
};
