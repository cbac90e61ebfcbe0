#pragma once

#include "model/resources/muresource.h"

#include <QList>
#include <QMap>
#include <QSize>

// A sound or video, possibly held in several formats, one file per format.
class MediaResource : public MUResource
{
public:
    enum MediaFormat : int {
        FormatNone = -1,
        FormatMp4 = 0,
        FormatM4v = 1,
        FormatWebm = 2,
        FormatOgv = 3,
        FormatMp3 = 4,
        FormatM4a = 5,
        FormatAac = 6,
        FormatWav = 7,
        FormatOgg = 8,
        FormatOga = 9
    };

    MediaResource() = default;
    MediaResource &operator=(const MediaResource &) = delete;

    MUResource *clone() const override;
    // Also files the name under the media format of its suffix; a second
    // file of the same format replaces the first.
    void setFileName(const QString &strFileName) override;

    using MUResource::getFileName;
    using MUResource::getHashedFileName;

    // The format named by the lower-cased suffix of a file name or path.
    static MediaFormat getMediaFormat(const QString &strFileName);
    static QString getExtensionOfFormat(MediaFormat nFormat);

    QString getFileName(MediaFormat nFormat) const;
    QString getHashedFileName(MediaFormat nFormat) const;
    // Non-empty names of all formats, in format order.
    QStringList getFileNames() const;
    QStringList getHashedFileNames() const;
    // The export name of each stored file, in the order of getFileNames():
    // the display name (made a single file name) when its suffix names the
    // file's format regardless of case, else that name, "." and the file's
    // lower-case suffix.
    QStringList getExportFileNames() const;
    static QString exportFileName(const QString &strDisplayName, const QString &strStoredFile);
    QList<int> getExistedFormat() const;
    bool hasFormat(MediaFormat nFormat) const;
    // Clears the names of that format; its file stays in the folder.
    void removeFormat(MediaFormat nFormat);

    QSize getSize() const { return m_size; }
    void setSize(const QSize &size) { m_size = size; }
    bool hasValidSize() const { return m_size.width() > 0 && m_size.height() > 0; }

protected:
    MediaResource(const MediaResource &other) = default;

    QMap<int, QString> m_mapFileNames;
    QMap<int, QString> m_mapHashedFileNames;
    QSize m_size = QSize(0, 0);
};
