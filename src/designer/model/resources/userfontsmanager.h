#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class MUGoogleFontInfo;

// Registry through which code outside the plugin adds fonts to Qt's font
// database. The ids it hands out are its own: documents never remove them.
// Fonts are registered on the GUI thread only (here and in
// MUApplicationFonts): a registration changes fontconfig's configuration,
// which is not safe while the web engine reads it.
class Q_DECL_EXPORT UserFontsManager : public QObject
{
    Q_OBJECT
public:
    ~UserFontsManager() override;

    static UserFontsManager* getInstance();

    int registerFont(const QString& path);
    int registerFont(const QByteArray& data);
    static QList<int>& getfontIds();

private:
    UserFontsManager();

    static UserFontsManager* m_pInstance;
    static QList<int> m_lsFontId;
};

// One font file of an owner (a document): its path and, for a web font, the
// record whose local family name is set to what Qt registered it as.
struct MUApplicationFontFile {
    QString strPath;
    MUGoogleFontInfo* pGoogleFontInfo = nullptr;
    // The folder strPath lies below: the file is read without following a
    // link below it.
    QString strBase;
};

// Application fonts kept per owner, so that one document replaces or drops
// its own fonts without touching those of other documents or of
// UserFontsManager. An owner's fonts are removed when it is destroyed.
class MUApplicationFonts
{
public:
    static int addFont(QObject* pOwner, const QByteArray& baData);
    static void removeFonts(const QObject* pOwner);
    static QList<int> fontIds(const QObject* pOwner);

    // Replaces the owner's fonts by the given files, in order. A file that
    // cannot be opened is skipped without counting; each accepted font
    // reports "Adding Google fonts n/total" through fnStatus, and an empty
    // text ends the run. Returns the number of fonts Qt accepted.
    static int registerOwnerFonts(QObject* pOwner, const QList<MUApplicationFontFile>& lsFiles,
                                  const std::function<void(const QString&)>& fnStatus);

private:
    static QHash<const QObject*, QList<int>> s_hashFontIds;
};
