#pragma once

#include "filefixtures.h"
#include "testregistry.h"

#include "core/icore.h"
#include "export/mupageset.h"
#include "ui/imessagebox.h"
#include "model/document/mudocument.h"
#include "model/document/mufunction.h"
#include "model/document/mufunctionmanager.h"
#include "model/resources/muotherresource.h"
#include "model/resources/muresourcemanager.h"

#include <QTemporaryDir>

#include <memory>

// The page set of a saved-less project in a folder of its own, no editor
// around it, and a resource folder of its own
// (MUREL_RESOURCE_PATH) that holds the runtime templates the test writes.
struct PageSetFixture {
    explicit PageSetFixture(const QString &strName = QStringLiteral("show"))
    {
        m_pDir.reset(new QTemporaryDir(MurelTest::tempRoot() + QStringLiteral("/pageset-XXXXXX")));
        qputenv("MUREL_RESOURCE_PATH", QFile::encodeName(path(QStringLiteral("host"))));
        ICore::setResourcePath(QString());
        MUPageSet::resetScopeInjectionScriptForTest();
        m_pDocument.reset(new MUDocument);
        m_pDocument->setFileName(path(QStringLiteral("project/%1.murel").arg(strName)));
        QDir().mkpath(path(QStringLiteral("project")));
        m_bOpen = m_pDocument->openTempDocument(320, 240, 1, false);
        m_pDocument->setContainerID(QStringLiteral("abcdefgh"));
        m_pPageSet.reset(new MUPageSet(m_pDocument.get()));
    }
    ~PageSetFixture()
    {
        m_pPageSet.reset();
        m_pDocument.reset();
        MUPageSet::resetScopeInjectionScriptForTest();
    }

    QString path(const QString &strName) const { return m_pDir->filePath(strName); }
    QString playerPath(const QString &strFile) const
    {
        return path(QStringLiteral("host/resources/canvas/player/") + strFile);
    }
    bool writeTemplate(const QString &strFile, const QByteArray &ba) const
    {
        return MurelTest::writeFile(playerPath(strFile), ba);
    }
    // The committed templates, copied into this fixture's runtime folder.
    bool useShippedTemplates() const
    {
        const QString strSource = qEnvironmentVariable("MUREL_SOURCE_DIR") + QStringLiteral("/resources/canvas/player/");
        return writeTemplate(QStringLiteral("muplayer.html"), MurelTest::readFile(strSource + "muplayer.html"))
            && writeTemplate(QStringLiteral("muplayer.css"), MurelTest::readFile(strSource + "muplayer.css"));
    }
    bool writeScope(const QByteArray &ba) const
    {
        return MurelTest::writeFile(path(QStringLiteral("host/resources/canvas/muscopeinjection.js")), ba);
    }

    MUFunction *addFunction(const QString &strName, const QStringList &lsParams, const QString &strBody,
                            MUDocument *pDocument = nullptr) const
    {
        auto *pFunction = new MUFunction;
        pFunction->setName(strName);
        pFunction->setParams(lsParams);
        pFunction->setContent(strBody);
        (pDocument ? pDocument : m_pDocument.get())->getFunctionManager()->addFunction(pFunction, -1);
        return pFunction;
    }

    // A code resource in the include order: stored as strStored, exported
    // under strName (or its URL for the URL kinds).
    MUOtherResource *addCode(MUOtherResource::OtherResourceType eKind, const QString &strName,
                             const QString &strStored, bool bInclude = true) const
    {
        auto *pCode = new MUOtherResource;
        const bool bCss = eKind == MUOtherResource::CssFile || eKind == MUOtherResource::CssUrl;
        pCode->setType(bCss ? MUResource::ResourceCss : MUResource::ResourceJs);
        pCode->setResourceType(eKind);
        pCode->setName(strName);
        pCode->setFileName(strStored);
        pCode->setIncludeResource(bInclude);
        m_pDocument->getResourceManager()->addResource(pCode);
        return pCode;
    }

    MUDocument *doc() const { return m_pDocument.get(); }
    MUPageSet *pageSet() const { return m_pPageSet.get(); }

    std::unique_ptr<QTemporaryDir> m_pDir;
    std::unique_ptr<MUDocument> m_pDocument;
    std::unique_ptr<MUPageSet> m_pPageSet;
    bool m_bOpen = false;
};
