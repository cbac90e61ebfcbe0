#pragma once

#include <QString>

// Where the player runtime lives: the folder that holds "muplayer.js" and
// the default page and style templates. Only static state; the folder is the
// host's "resources/canvas/player" unless one was set.
class MUEngine
{
public:
    MUEngine() = delete;

    // The set folder, else defaultPath().
    static QString path();
    // ICore::resourcePath() joined with "resources/canvas/player".
    static QString defaultPath();
    // Raises the changed flag when the path differs from the stored one.
    static void setPath(const QString &strPath);
    // The changed flag, cleared by reading it.
    static bool pathChanged();
    static bool isValid();
    // True for a folder that holds the player script and both templates.
    static bool isValidPath(const QString &strPath);

    static QString browserPath();
    static void setBrowserPath(const QString &strPath);
    static bool useBuiltinBrowser();
    static void setUseBuiltinBrowser(bool bUse);
};
