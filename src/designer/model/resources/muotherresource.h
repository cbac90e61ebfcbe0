#pragma once

#include "model/resources/muresource.h"

struct MUFileFailure;

// A script, style sheet or HTML page. Scripts and style sheets are either a
// file in the resource folder or a web address; their text can be read,
// written and compared with the file they were imported from.
class MUOtherResource : public MUResource
{
public:
    enum OtherResourceType : int {
        OtherNone = -1,
        JsFile = 0,
        JsUrl = 1,
        CssFile = 2,
        CssUrl = 3,
        HtmlFile = 4
    };

    MUOtherResource();
    MUOtherResource &operator=(const MUOtherResource &) = delete;

    MUResource *clone() const override;
    // Web addresses are exported as they are.
    QString getFileName4Export() const override;
    void setFileName(const QString &strFileName) override;
    // Only an HTML page can be dragged onto the canvas.
    bool acceptDrag() override;

    static OtherResourceType getFileType(const QString &strFileName);
    static QString getExtensionOfType(OtherResourceType nType);
    static bool isUrlKind(OtherResourceType nType) { return nType == JsUrl || nType == CssUrl; }

    // For scripts and style sheets the usage count mirrors the include flag.
    void setResourceType(OtherResourceType nType);
    OtherResourceType getResourceType() const { return m_nKind; }
    void setIncludeResource(bool bInclude);
    bool isIncludeResource() const { return m_bInclude; }

    // The text of the resource's file (files only, through the manager).
    // The file is replaced only by a complete new one; false when nothing
    // was written (a web address, no manager, or a failed write; *pFailure,
    // optional, says where and why).
    bool setContent(const QString &strText, MUFileFailure *pFailure = nullptr);
    QString getContent();

    void setOriginalResource(const QString &strPath);
    QString getOriginalResource() const { return m_strSourcePath; }
    // The source file's text; empty when it cannot be read.
    QString getOriginalContent() const;
    // The source file's text into *pText; false, with *pText untouched, when
    // the file cannot be opened or read in full (*pFailure, optional, says
    // which and why).
    bool readOriginalContent(QString *pText, MUFileFailure *pFailure = nullptr) const;
    QString getOriginalChecksum() const { return m_strSourceChecksum; }
    // Copies the source file's text into the resource; false when the
    // source cannot be read or the copy not written (the text stays;
    // *pFailure, optional, says where and why).
    bool updateOriginalResource(MUFileFailure *pFailure = nullptr);
    // Whether the text differs from the source's text when it was linked.
    bool isModified();

protected:
    MUOtherResource(const MUOtherResource &other) = default;

    OtherResourceType m_nKind = JsFile;
    bool m_bInclude = true;
    QString m_strSourcePath;
    QString m_strSourceChecksum;
};
