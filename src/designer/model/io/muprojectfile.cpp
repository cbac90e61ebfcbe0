#include "model/io/muprojectfile.h"

#include "model/io/mufilelocker.h"
#include "model/io/mufoldertree.h"
#include "model/io/muprivatefolder.h"
#include "model/io/muproductname.h"
#include "model/io/musafewrite.h"
#include "model/services/mulongtask.h"
#include "model/services/muprogresssink.h"
#include "model/services/mupromptservice.h"
#include "model/util/iutils.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QVector>

#include <algorithm>
#include <chrono>
#include <memory>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace MUProjectFile {

namespace {

QString projectFileTr(const char* pText)
{
    return QCoreApplication::translate("MUProjectFile", pText);
}

bool renameReplacing(const QString& strSource, const QString& strTarget)
{
    return std::rename(QFile::encodeName(strSource).constData(), QFile::encodeName(strTarget).constData()) == 0;
}

// Removes the file (or link) strPath from its folder, opened as named.
bool removeFromItsFolder(const QString& strPath)
{
    const QFileInfo info(strPath);
    return MUFolderTree::removeFile(info.absolutePath(), info.fileName());
}

// Walks a project file's JSON without building anything, to find the text
// of each element of "document"/"scenes". It accepts only what QJsonDocument
// reads, and reads the same way wherever a scene is parsed on its own; where
// it cannot be sure of that (escaped keys on the way to the scenes, text the
// parser might refuse, numbers near the ends of a double, deep nesting, a
// key twice) it gives up and the file is read whole.
class SceneSplitter
{
public:
    explicit SceneSplitter(const QByteArray& baFile)
        : m_p(reinterpret_cast<const uchar*>(baFile.constData())), m_pBegin(m_p), m_pEnd(m_p + baFile.size())
    {
    }

    // The scenes' spans, and the span of the array's content, which the
    // project object is read without.
    bool split(QVector<SceneSpan>* plsSpans, QPair<int, int>* pArrayContent)
    {
        m_plsSpans = plsSpans;
        skipSpace();
        if (!object(Root))
            return false;
        skipSpace();
        if (m_p != m_pEnd || m_nScenesStart < 0)
            return false;
        *pArrayContent = qMakePair(m_nScenesStart, m_nScenesEnd - m_nScenesStart);
        return true;
    }

private:
    enum Level { Root, Document, Scene, Other };
    // Far below the parser's own limit, so that no part read alone is
    // accepted where the whole file would not be.
    static constexpr int kMaxDepth = 256;
    // Digits of a number and of its exponent: every such number is a finite
    // double, neither overflowing nor vanishing to zero.
    static constexpr int kMaxDigits = 40;
    static constexpr int kMaxExponentDigits = 2;

    int offset() const { return int(m_p - m_pBegin); }

    void skipSpace()
    {
        while (m_p < m_pEnd && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
            ++m_p;
    }

    bool value(Level eLevel)
    {
        if (m_p >= m_pEnd)
            return false;
        switch (*m_p) {
        case '{':
            return object(eLevel);
        case '[':
            return array();
        case '"':
            return string(nullptr);
        case 't':
            return literal("true", 4);
        case 'f':
            return literal("false", 5);
        case 'n':
            return literal("null", 4);
        default:
            return number();
        }
    }

    bool literal(const char* pszWord, int nLength)
    {
        if (m_pEnd - m_p < nLength || memcmp(m_p, pszWord, size_t(nLength)) != 0)
            return false;
        m_p += nLength;
        return true;
    }

    bool number()
    {
        if (m_p < m_pEnd && *m_p == '-')
            ++m_p;
        int nDigits = 0;
        if (m_p < m_pEnd && *m_p == '0') {
            ++m_p;
            nDigits = 1;
        } else {
            while (m_p < m_pEnd && *m_p >= '0' && *m_p <= '9') {
                ++m_p;
                ++nDigits;
            }
            if (nDigits == 0)
                return false;
        }
        if (m_p < m_pEnd && *m_p == '.') {
            ++m_p;
            int nFraction = 0;
            while (m_p < m_pEnd && *m_p >= '0' && *m_p <= '9') {
                ++m_p;
                ++nFraction;
            }
            if (nFraction == 0)
                return false;
            nDigits += nFraction;
        }
        if (nDigits > kMaxDigits)
            return false;
        if (m_p < m_pEnd && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (m_p < m_pEnd && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            int nExponent = 0;
            while (m_p < m_pEnd && *m_p >= '0' && *m_p <= '9') {
                ++m_p;
                ++nExponent;
            }
            if (nExponent == 0 || nExponent > kMaxExponentDigits)
                return false;
        }
        // The parser wants something after a number; a part never ends in one.
        return m_p < m_pEnd;
    }

    static int hexDigit(uchar c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // Well-formed UTF-8 of a character that is no surrogate and no
    // noncharacter; m_p is on its first byte.
    bool utf8Character()
    {
        const uchar c = *m_p;
        int nMore = 0;
        uint nCode = 0;
        uint nMin = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            nMore = 1;
            nCode = c & 0x1F;
            nMin = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            nMore = 2;
            nCode = c & 0x0F;
            nMin = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            nMore = 3;
            nCode = c & 0x07;
            nMin = 0x10000;
        } else {
            return false;
        }
        if (m_pEnd - m_p <= nMore)
            return false;
        for (int i = 1; i <= nMore; ++i) {
            if ((m_p[i] & 0xC0) != 0x80)
                return false;
            nCode = (nCode << 6) | (m_p[i] & 0x3F);
        }
        if (nCode < nMin || nCode > 0x10FFFF || (nCode >= 0xD800 && nCode <= 0xDFFF)
            || (nCode >= 0xFDD0 && nCode <= 0xFDEF) || (nCode & 0xFFFE) == 0xFFFE)
            return false;
        m_p += nMore + 1;
        return true;
    }

    // A string; *pbEscaped (when given) tells whether it holds an escape.
    bool string(bool* pbEscaped)
    {
        ++m_p;
        while (m_p < m_pEnd) {
            // Runs of printable ASCII, most of any project's text, at a
            // byte a step.
            while (m_p < m_pEnd && *m_p >= 0x20 && *m_p < 0x80 && *m_p != '"' && *m_p != '\\')
                ++m_p;
            if (m_p >= m_pEnd)
                return false;
            const uchar c = *m_p;
            if (c == '"') {
                ++m_p;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c < 0x80 && c != '\\') {
                ++m_p;
                continue;
            }
            if (c >= 0x80) {
                if (!utf8Character())
                    return false;
                continue;
            }
            if (pbEscaped)
                *pbEscaped = true;
            if (m_pEnd - m_p < 2)
                return false;
            const uchar e = m_p[1];
            if (e == 'u') {
                if (m_pEnd - m_p < 6)
                    return false;
                uint nCode = 0;
                for (int i = 2; i < 6; ++i) {
                    const int nDigit = hexDigit(m_p[i]);
                    if (nDigit < 0)
                        return false;
                    nCode = (nCode << 4) | uint(nDigit);
                }
                // Surrogates, halves of pairs or alone, are left to the
                // parser over the whole file.
                if (nCode >= 0xD800 && nCode <= 0xDFFF)
                    return false;
                m_p += 6;
            } else if (e == '"' || e == '\\' || e == '/' || e == 'b' || e == 'f' || e == 'n' || e == 'r'
                       || e == 't') {
                m_p += 2;
            } else {
                return false;
            }
        }
        return false;
    }

    // With plsItems, notes where each item lies.
    bool array(QVector<QPair<int, int>>* plsItems = nullptr)
    {
        if (++m_nDepth > kMaxDepth)
            return false;
        ++m_p;
        skipSpace();
        if (m_p < m_pEnd && *m_p == ']') {
            ++m_p;
            --m_nDepth;
            return true;
        }
        for (;;) {
            skipSpace();
            const int nStart = offset();
            if (!value(Other))
                return false;
            if (plsItems)
                plsItems->append(qMakePair(nStart, offset() - nStart));
            skipSpace();
            if (m_p >= m_pEnd)
                return false;
            if (*m_p == ']') {
                ++m_p;
                --m_nDepth;
                return true;
            }
            if (*m_p++ != ',')
                return false;
        }
    }

    // The scenes array: the span of each element, all objects.
    bool scenes()
    {
        if (m_nScenesStart >= 0 || m_p >= m_pEnd || *m_p != '[')
            return false;
        if (++m_nDepth > kMaxDepth)
            return false;
        ++m_p;
        m_nScenesStart = offset();
        skipSpace();
        if (m_p < m_pEnd && *m_p == ']') {
            m_nScenesEnd = offset();
            ++m_p;
            --m_nDepth;
            return true;
        }
        for (;;) {
            skipSpace();
            if (m_p >= m_pEnd || *m_p != '{')
                return false;
            SceneSpan span;
            span.nStart = offset();
            m_pScene = &span;
            if (!object(Scene))
                return false;
            m_pScene = nullptr;
            span.nLength = offset() - span.nStart;
            m_plsSpans->append(std::move(span));
            skipSpace();
            if (m_p >= m_pEnd)
                return false;
            if (*m_p == ']') {
                m_nScenesEnd = offset();
                ++m_p;
                --m_nDepth;
                return true;
            }
            if (*m_p++ != ',')
                return false;
        }
    }

    // A scene's "children": the span of each element. A second "children"
    // in the scene leaves its elements to be read in one piece.
    bool elements()
    {
        SceneSpan* pScene = m_pScene;
        const bool bFirst = !pScene->bElemsSeen;
        pScene->bElemsSeen = true;
        pScene->lsElems.clear();
        if (!bFirst || m_p >= m_pEnd || *m_p != '[') {
            pScene->bElemsKnown = false;
            return value(Other);
        }
        return array(&pScene->lsElems);
    }

    bool object(Level eLevel)
    {
        if (m_p >= m_pEnd || *m_p != '{')
            return false;
        if (++m_nDepth > kMaxDepth)
            return false;
        ++m_p;
        skipSpace();
        if (m_p < m_pEnd && *m_p == '}') {
            ++m_p;
            --m_nDepth;
            return true;
        }
        const char* pszWanted = eLevel == Root       ? "\"document\""
                                : eLevel == Document ? "\"scenes\""
                                : eLevel == Scene    ? "\"children\""
                                                     : nullptr;
        const int nWanted = pszWanted ? int(strlen(pszWanted)) : 0;
        for (;;) {
            skipSpace();
            if (m_p >= m_pEnd || *m_p != '"')
                return false;
            const uchar* pKey = m_p;
            bool bEscaped = false;
            if (!string(pszWanted ? &bEscaped : nullptr))
                return false;
            // A key written with escapes might spell the wanted key: the
            // file is read whole, or the scene's elements in one piece.
            if (bEscaped && eLevel != Scene)
                return false;
            if (bEscaped)
                m_pScene->bElemsKnown = false;
            const bool bWanted = pszWanted && m_p - pKey == nWanted && memcmp(pKey, pszWanted, size_t(nWanted)) == 0;
            skipSpace();
            if (m_p >= m_pEnd || *m_p++ != ':')
                return false;
            skipSpace();
            if (bWanted) {
                if (eLevel == Root) {
                    if (m_bDocumentSeen)
                        return false;
                    m_bDocumentSeen = true;
                    if (!object(Document))
                        return false;
                } else if (eLevel == Document) {
                    if (!scenes())
                        return false;
                } else if (!elements()) {
                    return false;
                }
            } else if (!value(Other)) {
                return false;
            }
            skipSpace();
            if (m_p >= m_pEnd)
                return false;
            if (*m_p == '}') {
                ++m_p;
                --m_nDepth;
                return true;
            }
            if (*m_p++ != ',')
                return false;
        }
    }

    const uchar* m_p;
    const uchar* const m_pBegin;
    const uchar* const m_pEnd;
    QVector<SceneSpan>* m_plsSpans = nullptr;
    SceneSpan* m_pScene = nullptr; // the scene being walked
    int m_nDepth = 0;
    int m_nScenesStart = -1;
    int m_nScenesEnd = -1;
    bool m_bDocumentSeen = false;
};

} // namespace

QString backupPath(const QString& strProject)
{
    const QFileInfo fi(strProject);
    return fi.absolutePath() + QLatin1Char('/') + backupFileName(strProject);
}

QString backupFileName(const QString& strProject)
{
    return QFileInfo(strProject).completeBaseName() + QStringLiteral(".murelbak");
}

QString oldPath(const QString& strProject)
{
    return strProject + QStringLiteral(".old");
}

QString bothProjectPath(const QString& strProject)
{
    const QFileInfo fi(strProject);
    return fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral("-backup.murel");
}

QString resourceFolderName(const QString& strProject)
{
    return QFileInfo(strProject).completeBaseName() + QStringLiteral("_res");
}

QString resourceFolderPath(const QString& strProject)
{
    return QFileInfo(strProject).absolutePath() + QLatin1Char('/') + resourceFolderName(strProject);
}

namespace {

// Why the project file at strPath cannot be read as a file.
MUFileFailure unreadableProject(const QString& strPath, const QFile& file)
{
    if (QFileInfo(strPath).isDir())
        return MUFileFailure::ofErrno(strPath, EISDIR);
    return {QString(), strPath, file.errorString()};
}

// Why the text of the project file at strPath is no project: where the
// JSON stops, or that it holds no object.
MUFileFailure notAProject(const QString& strPath, const QJsonParseError& error)
{
    if (error.error != QJsonParseError::NoError)
        return {QString(), strPath,
                projectFileTr("%1 at byte %2.").arg(error.errorString()).arg(error.offset)};
    return {QString(), strPath, projectFileTr("The file holds no JSON object.")};
}

} // namespace

ReadResult readProject(const QString& strPath, QJsonObject* pjoData, MUFileFailure* pFailure)
{
    MUFileFailure failure;
    if (!pFailure)
        pFailure = &failure;
    QFile file(strPath);
    if (!file.exists()) {
        *pFailure = MUFileFailure::ofErrno(strPath, ENOENT);
        return ReadMissing;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *pFailure = unreadableProject(strPath, file);
        return ReadUnreadable;
    }
    const QByteArray baData = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *pFailure = unreadableProject(strPath, file);
        return ReadUnreadable;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(baData, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        *pFailure = notAProject(strPath, error);
        return ReadInvalid;
    }
    if (pjoData)
        *pjoData = doc.object();
    return ReadOk;
}

SceneTexts::~SceneTexts()
{
    if (m_next.valid())
        m_next.wait();
    // The last scene's tree is freed on a pool thread, off the opening's
    // path, as those before it are freed on the reading threads.
    if (!m_joHeld.isEmpty())
        MULongTask::inBackground([joDone = std::move(m_joHeld)]() mutable { joDone = QJsonObject(); });
}

namespace {

// Elements that are worth a thread of their own to read, and the most
// threads a scene's elements are read on.
constexpr int kElementsPerPart = 200;
constexpr int kMostParts = 4;

QJsonDocument parsedText(const char* pData, int nLength, bool* pbOk)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromRawData(pData, nLength), &error);
    *pbOk = error.error == QJsonParseError::NoError;
    return doc;
}

// Elements lsElems[nFrom] to lsElems[nTo - 1] of the file's text pData, read
// as one array.
QJsonArray parsedElements(const char* pData, const QVector<QPair<int, int>>& lsElems, int nFrom, int nTo, bool* pbOk)
{
    const int nStart = lsElems.at(nFrom).first;
    const int nEnd = lsElems.at(nTo - 1).first + lsElems.at(nTo - 1).second;
    QByteArray baArray;
    baArray.reserve(nEnd - nStart + 2);
    baArray.append('[');
    baArray.append(pData + nStart, nEnd - nStart);
    baArray.append(']');
    const QJsonDocument doc = parsedText(baArray.constData(), baArray.size(), pbOk);
    *pbOk = *pbOk && doc.isArray();
    return doc.array();
}

} // namespace

SceneTexts::Parsed SceneTexts::parse(int nIndex) const
{
    const SceneSpan& span = m_lsSpans.at(nIndex);
    const char* pData = m_baFile.constData();
    const int nParts = span.bElemsKnown ? qMin(kMostParts, span.lsElems.size() / kElementsPerPart) : 1;
    Parsed parsed;
    if (nParts > 1) {
        parsed = parseInParts(span, nParts);
        if (parsed.bOk)
            return parsed;
    }
    const QJsonDocument doc = parsedText(pData + span.nStart, span.nLength, &parsed.bOk);
    parsed.bOk = parsed.bOk && doc.isObject();
    parsed.joScene = doc.object();
    return parsed;
}

SceneTexts::Parsed SceneTexts::parseInParts(const SceneSpan& span, int nParts) const
{
    // The parts of the elements are read at once, the first and the rest of
    // the scene on this thread; the text of the scene without its
    // elements holds an empty "children", which the parts then fill.
    const char* pData = m_baFile.constData();
    const QVector<QPair<int, int>>& lsElems = span.lsElems;
    const int nCount = lsElems.size();
    auto partFrom = [nCount, nParts](int nPart) { return int(qint64(nCount) * nPart / nParts); };
    struct Part
    {
        QJsonArray jaElems;
        bool bOk = false;
    };
    std::vector<std::pair<int, std::future<Part>>> lsOthers;
    std::vector<Part> lsParts(static_cast<size_t>(nParts));
    for (int nPart = 1; nPart < nParts; ++nPart) {
        auto read = [pData, &lsElems, nFrom = partFrom(nPart), nTo = partFrom(nPart + 1)] {
            Part part;
            part.jaElems = parsedElements(pData, lsElems, nFrom, nTo, &part.bOk);
            return part;
        };
        std::future<Part> other = MULongTask::inParallel(read);
        if (other.valid())
            lsOthers.emplace_back(nPart, std::move(other));
        else // No thread to be had: this part is read here.
            lsParts[size_t(nPart)] = read();
    }
    Parsed parsed;
    lsParts[0].jaElems = parsedElements(pData, lsElems, 0, partFrom(1), &lsParts[0].bOk);
    const int nElemsStart = lsElems.first().first;
    const int nElemsEnd = lsElems.last().first + lsElems.last().second;
    QByteArray baRest;
    baRest.reserve(span.nLength - (nElemsEnd - nElemsStart));
    baRest.append(pData + span.nStart, nElemsStart - span.nStart);
    baRest.append(pData + nElemsEnd, span.nStart + span.nLength - nElemsEnd);
    const QJsonDocument docRest = parsedText(baRest.constData(), baRest.size(), &parsed.bOk);
    for (auto& other : lsOthers)
        lsParts[size_t(other.first)] = other.second.get();
    if (!parsed.bOk || !docRest.isObject())
        return Parsed();
    QJsonArray jaElems = std::move(lsParts[0].jaElems);
    for (const Part& part : lsParts) {
        if (!part.bOk)
            return Parsed();
        if (&part == &lsParts[0])
            continue;
        for (const QJsonValue& jvElem : part.jaElems)
            jaElems.append(jvElem);
    }
    parsed.joScene = docRest.object();
    parsed.joScene.insert(QStringLiteral("children"), jaElems);
    return parsed;
}

QJsonObject SceneTexts::scene(int nIndex, bool* pbOk)
{
    if (m_nNext != nIndex || !m_next.valid()) {
        // Read on a thread too, so that this one beats while it waits: one
        // scene's text may take seconds.
        // No thread to be had: the scene is read here, below.
        m_next = MULongTask::inParallel([this, nIndex] { return parse(nIndex); });
        if (m_next.valid())
            m_nNext = nIndex;
    }
    if (m_nNext == nIndex && m_next.valid()) {
        while (m_next.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
            MULongTask::beatNow();
    }
    Parsed parsed = m_nNext == nIndex && m_next.valid() ? m_next.get() : parse(nIndex);
    m_nNext = -1;
    // The caller is done with the scene before; its tree, built on the
    // other thread, is freed there too, off the reading's path.
    QJsonObject joDone = std::move(m_joHeld);
    m_joHeld = parsed.joScene;
    if (nIndex + 1 < m_lsSpans.size()) {
        // The bytes are not changed while the thread reads them: m_baFile
        // stays as it is until this object is destroyed, which waits.
        // No thread to be had: the next scene is parsed when asked for.
        m_next = MULongTask::inParallel([this, nIndex, joDone = std::move(joDone)]() mutable {
            joDone = QJsonObject();
            return parse(nIndex + 1);
        });
        if (m_next.valid())
            m_nNext = nIndex + 1;
    }
    *pbOk = parsed.bOk;
    return parsed.joScene;
}

ReadResult readProjectInParts(const QString& strPath, QJsonObject* pjoData, SceneTexts* pScenes,
                              MUFileFailure* pFailure)
{
    MUFileFailure failure;
    if (!pFailure)
        pFailure = &failure;
    pScenes->m_baFile.clear();
    pScenes->m_lsSpans.clear();
    pScenes->m_bApart = false;
    QFile file(strPath);
    if (!file.exists()) {
        *pFailure = MUFileFailure::ofErrno(strPath, ENOENT);
        return ReadMissing;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *pFailure = unreadableProject(strPath, file);
        return ReadUnreadable;
    }
    QByteArray baData = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *pFailure = unreadableProject(strPath, file);
        return ReadUnreadable;
    }
    file.close();

    QVector<SceneSpan> lsSpans;
    QPair<int, int> arrayContent;
    QJsonParseError error;
    if (SceneSplitter(baData).split(&lsSpans, &arrayContent)) {
        // The project object without the scenes' text: an empty array.
        QByteArray baRest;
        baRest.reserve(baData.size() - arrayContent.second);
        baRest.append(baData.constData(), arrayContent.first);
        baRest.append(baData.constData() + arrayContent.first + arrayContent.second,
                      baData.size() - arrayContent.first - arrayContent.second);
        const QJsonDocument doc = QJsonDocument::fromJson(baRest, &error);
        if (error.error == QJsonParseError::NoError && doc.isObject()) {
            *pjoData = doc.object();
            pScenes->m_baFile = std::move(baData);
            pScenes->m_lsSpans = std::move(lsSpans);
            pScenes->m_bApart = true;
            return ReadOk;
        }
    }
    const QJsonDocument doc = QJsonDocument::fromJson(baData, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        *pFailure = notAProject(strPath, error);
        return ReadInvalid;
    }
    *pjoData = doc.object();
    return ReadOk;
}

QString readErrorText(ReadResult eResult)
{
    switch (eResult) {
    case ReadMissing:
        return projectFileTr("File doesn't exist.");
    case ReadUnreadable:
        return projectFileTr("Unable to read project data.");
    case ReadInvalid:
        return projectFileTr("The project file format is invalid.");
    case ReadOk:
        break;
    }
    return QString();
}

WriteResult writeFileSafely(const QString& strPath, const QByteArray& baData, MUFileFailure* pFailure,
                            const QString& strBase)
{
    // By default the project's own folder is the base: it is where the
    // author opened or saved the project, and may itself be a link.
    const QFileInfo fiPath(strPath);
    MUSafeFile file(strBase.isEmpty() ? fiPath.absolutePath() : strBase, fiPath.absoluteFilePath());
    file.setCreateFolders(false);
    if (!file.open(QIODevice::WriteOnly)) {
        if (pFailure)
            *pFailure = file.failure();
        return WriteOpenFailed;
    }
    if (file.write(baData) != baData.size() || !file.commit()) {
        if (pFailure)
            *pFailure = file.failure();
        file.cancelWriting();
        return WriteIncomplete;
    }
    return WriteOk;
}

WriteResult writeProject(const QString& strPath, const QJsonObject& joData)
{
    return writeFileSafely(strPath, QJsonDocument(joData).toJson(QJsonDocument::Compact));
}

QString writeErrorText(WriteResult eResult)
{
    switch (eResult) {
    case WriteOpenFailed:
        return projectFileTr("Cannot write project data.");
    case WriteIncomplete:
        return projectFileTr("Error when saving document information.");
    case WriteOk:
        break;
    }
    return QString();
}

int currentFileFormat()
{
    return 3;
}

bool checkFormatBeforeSaving(int nFileFormat)
{
    if (nFileFormat == currentFileFormat())
        return true;
    const QString strText =
        projectFileTr("The project will be saved in the file format that can only be opened by %1 %2 or later.\n"
                      "Do you want to continue?")
            .arg(QString::fromLatin1(kProductName), QStringLiteral("2.5.0"));
    return MUPromptService::question(QString::fromLatin1(kProductName), strText,
                                 MUPrompt::Buttons(MUPrompt::Yes | MUPrompt::No), MUPrompt::No)
        == MUPrompt::Yes;
}

RecoveryChoice askRecovery()
{
    MUMessageBoxRequest request;
    request.m_eKind = MUMessageBoxRequest::Custom;
    request.m_strImage = QStringLiteral("question");
    request.m_strTitle = QString::fromLatin1(kProductName);
    request.m_strText = projectFileTr("The project was closed unexpectedly or the data was corrupted.\n"
                                      "Please select an option to continue.");
    request.m_buttons = MUPrompt::Ok | MUPrompt::Open | MUPrompt::Save | MUPrompt::Cancel;
    request.m_lsButtonTexts = {{MUPrompt::Ok, projectFileTr("Open Backup")},
                               {MUPrompt::Open, projectFileTr("Open Both")},
                               {MUPrompt::Save, projectFileTr("Open Last Saved")}};
    switch (MUPromptService::ask(request)) {
    case MUPrompt::Ok:
        return RecoveryOpenBackup;
    case MUPrompt::Open:
        return RecoveryOpenBoth;
    case MUPrompt::Save:
        return RecoveryOpenLastSaved;
    default:
        return RecoveryCancel;
    }
}

QString freeAsideName(const QString& strOld)
{
    for (int n = 1;; ++n) {
        const QString strCandidate = strOld + QLatin1Char('.') + QString::number(n);
        if (!QFileInfo::exists(strCandidate) && !QFileInfo(strCandidate).isSymLink())
            return strCandidate;
    }
}

bool hasBackup(const QString& strProject)
{
    const QString strBackup = backupPath(strProject);
    return !MUSafeWrite::isLink(strBackup) && QFileInfo(strBackup).isFile();
}

bool switchToBackup(const QString& strProject, MUFileFailure* pFailure)
{
    MUFileFailure failure;
    if (!pFailure)
        pFailure = &failure;
    const QString strBackup = backupPath(strProject);
    const QString strOld = oldPath(strProject);
    if (!hasBackup(strProject)) {
        *pFailure = MUFileFailure::ofErrno(strBackup, ENOENT);
        return false;
    }
    // A ".old" left by an earlier session may be the only copy of the last
    // saved project: keep it under a free name instead of deleting it.
    if (QFileInfo::exists(strOld) || QFileInfo(strOld).isSymLink()) {
        const QString strAside = freeAsideName(strOld);
        if (!renameReplacing(strOld, strAside)) {
            *pFailure = MUFileFailure::ofErrno(strOld, errno);
            qWarning() << "Cannot move the earlier" << strOld << "aside";
            return false;
        }
        qInfo() << "Earlier" << strOld << "kept as" << strAside;
    }
    const bool bHadProject = QFileInfo::exists(strProject);
    if (bHadProject && !renameReplacing(strProject, strOld)) {
        *pFailure = MUFileFailure::ofErrno(strOld, errno);
        return false;
    }
    if (!renameReplacing(strBackup, strProject)) {
        *pFailure = MUFileFailure::ofErrno(strProject, errno);
        if (bHadProject && !renameReplacing(strOld, strProject))
            qWarning() << "Cannot restore" << strProject << "from" << strOld;
        return false;
    }
    return true;
}

bool prepareBothCopy(const QString& strProject, QString* pstrCopyProject, bool* pbAborted, MUFileFailure* pFailure)
{
    if (pbAborted)
        *pbAborted = false;
    const QString strBackup = backupPath(strProject);
    const QString strCopy = bothProjectPath(strProject);
    const QString strCopyRes = resourceFolderPath(strCopy);
    if (!hasBackup(strProject)) {
        if (pFailure)
            *pFailure = MUFileFailure::ofErrno(strBackup, ENOENT);
        return false;
    }
    for (const QString& strTaken : {strCopy, strCopyRes}) {
        if (QFileInfo::exists(strTaken) || MUSafeWrite::isLink(strTaken)) {
            if (pFailure)
                *pFailure = MUFileFailure::ofErrno(strTaken, EEXIST);
            return false;
        }
    }
    const QString strFolder = QFileInfo(strProject).absolutePath();
    const QString strRes = resourceFolderName(strProject);
    // Only a real folder is copied, below the project's folder without
    // following a link: a received project's resource folder that is a
    // link points elsewhere, and nothing it points at is read.
    const bool bCopyRes = MUSafeWrite::isRealFolder(resourceFolderPath(strProject));
    const MUFolderTree::Tally tally = bCopyRes ? MUFolderTree::measure(strFolder, strRes) : MUFolderTree::Tally();
    struct stat folder {};
    const uint nMode = ::stat(QFile::encodeName(bCopyRes ? resourceFolderPath(strProject) : strFolder).constData(),
                              &folder) == 0
        ? uint(folder.st_mode & 07777)
        : 0755u;

    // Copied into a folder of the act's own beside the project, behind one
    // progress the author can abort, and given its name once complete: an
    // abort or a failure leaves the folder as it was.
    MULongTask::Act act(projectFileTr("Opening backup project..."), projectFileTr("Abort"),
                        MULongTask::units(tally.nBytes, tally.nFiles), MUProgressSink::minimumBytesToShow());
    MUPrivateFolder staging(strFolder, QStringLiteral("copy"));
    if (!staging.isValid()) {
        act.end();
        if (pFailure)
            *pFailure = {QString(), strFolder, staging.errorString()};
        return false;
    }
    MUFileFailure failure;
    bool bCopied = true;
    if (bCopyRes) {
        act.run([&](MULongTask::Work& work) {
            bCopied = MUFolderTree::copy(strFolder, strRes, staging.path(), QString(), &work, &failure);
        });
    }
    const bool bCancelled = act.isCancelled();
    act.end();
    bool bPlaced = false;
    if (bCopied && !bCancelled) {
        // The backup takes the copy's name first: a rename that can be
        // undone when the folder cannot take its own.
        QFile backup(strBackup);
        if (!backup.rename(strCopy)) {
            failure = {QString(), strCopy, backup.errorString()};
        } else if (!staging.keepAs(QFileInfo(strCopyRes).fileName(), nMode)) {
            failure = {QString(), strCopyRes, staging.errorString()};
            if (!renameReplacing(strCopy, strBackup))
                qWarning() << "Cannot put the backup back at" << strBackup;
        } else {
            bPlaced = true;
        }
    }
    staging.removeAfter(act);
    if (!bPlaced) {
        if (pbAborted)
            *pbAborted = bCancelled;
        if (pFailure)
            *pFailure = bCancelled ? MUFileFailure() : failure;
        return false;
    }
    if (pstrCopyProject)
        *pstrCopyProject = strCopy;
    return true;
}

bool recoverBeforeOpening(const QString& strProject,
                          const std::function<bool(const QString&)>& fnOpenCopy, bool* pbOpenedAsBackup)
{
    if (pbOpenedAsBackup)
        *pbOpenedAsBackup = false;
    // A link is no backup: it is neither offered nor renamed into place.
    if (!hasBackup(strProject))
        return true;
    switch (askRecovery()) {
    case RecoveryOpenBackup: {
        MUFileFailure failure;
        if (!switchToBackup(strProject, &failure)) {
            failure.told(projectFileTr("Unable to open backup project.")).report();
            return false;
        }
        if (pbOpenedAsBackup)
            *pbOpenedAsBackup = true;
        return true;
    }
    case RecoveryOpenBoth: {
        QString strCopy;
        bool bAborted = false;
        MUFileFailure failure;
        const bool bMade = prepareBothCopy(strProject, &strCopy, &bAborted, &failure);
        // An abort leaves the files as they were: the last saved project opens.
        if (!bAborted && (!bMade || !fnOpenCopy || !fnOpenCopy(strCopy))) {
            if (bMade)
                failure = {QString(), strCopy, projectFileTr("The copy of the backup did not open.")};
            failure.told(projectFileTr("Unable to open backup project.")).report();
        }
        return true;
    }
    case RecoveryOpenLastSaved:
        if (!discardBackup(strProject))
            qWarning() << "Cannot delete the backup of" << strProject;
        return true;
    case RecoveryCancel:
        break;
    }
    return false;
}

bool discardBackup(const QString& strProject)
{
    return removeFromItsFolder(backupPath(strProject));
}

bool restoreLastSaved(const QString& strProject, MUFileFailure* pFailure)
{
    const QString strOld = oldPath(strProject);
    if (!QFileInfo(strOld).isFile()) {
        if (pFailure)
            *pFailure = MUFileFailure::ofErrno(strOld, QFileInfo::exists(strOld) ? EISDIR : ENOENT);
        return false;
    }
    if (renameReplacing(strOld, strProject))
        return true;
    if (pFailure)
        *pFailure = MUFileFailure::ofErrno(strProject, errno);
    return false;
}

QString historyEntry(const QString& strProject, const QString& strFile, bool bInResFolder)
{
    return bInResFolder ? resourceFolderName(strProject) + QLatin1Char('/') + strFile : strFile;
}

bool addFileHistory(QStringList& lsHistory, const QString& strProject, const QString& strFile, bool bInResFolder)
{
    const QString strEntry = historyEntry(strProject, strFile, bInResFolder);
    if (lsHistory.contains(strEntry, Qt::CaseSensitive))
        return false;
    lsHistory.append(strEntry);
    return true;
}

bool removeFileHistory(QStringList& lsHistory, const QString& strProject, const QString& strFile,
                       bool bInResFolder)
{
    return lsHistory.removeAll(historyEntry(strProject, strFile, bInResFolder)) > 0;
}

QString historyFilePath(const QString& strProject, const QString& strEntry)
{
    QString strPath;
    if (!IUtils::safeRelativePath(QFileInfo(strProject).absolutePath(), strEntry, &strPath))
        return QString();
    return strPath;
}

bool cleanTempProject(const QString& strProject)
{
    if (strProject.trimmed().isEmpty())
        return false;
    const QFileInfo fi(strProject);
    if (fi.isDir() || fi.fileName().isEmpty())
        return false;
    const QString strFolder = QDir::cleanPath(fi.absolutePath());
    if (strFolder.isEmpty() || QDir(strFolder).isRoot())
        return false;
    // Below the project's folder, never through a link: a resource folder
    // that is a link goes itself, what it points at stays.
    bool bOk = true;
    if (fi.exists() || fi.isSymLink())
        bOk = MUFolderTree::removeFile(strFolder, fi.fileName());
    const QString strRes = resourceFolderName(strProject);
    if (!IUtils::isSafeFileName(strRes))
        return false;
    const QString strResPath = strFolder + QLatin1Char('/') + strRes;
    if (QFileInfo::exists(strResPath) || MUSafeWrite::isLink(strResPath))
        bOk = MUFolderTree::remove(strFolder, strRes) && bOk;
    return bOk;
}

bool copyFileVerified(const QString& strSource, const QString& strTarget, const QString& strBase,
                      MUFileFailure* pFailure)
{
    const QString strTargetBase = strBase.isEmpty() ? QFileInfo(strTarget).absolutePath() : strBase;
    MUFileFailure failure;
    if (!MUSafeWrite::copyFile(strSource, strTargetBase, QFileInfo(strTarget).absoluteFilePath(), &failure)) {
        qWarning().noquote() << failure.text();
        if (pFailure)
            *pFailure = failure;
        return false;
    }
    return true;
}

QStringList previewHistoryEntries(const QString& strProject)
{
    const QString strBase = QFileInfo(strProject).completeBaseName();
    const QString strPreview = resourceFolderName(strProject) + QStringLiteral("/preview/");
    return {strPreview + QStringLiteral("muplayer.js"), strPreview + strBase + QStringLiteral(".html"),
            strPreview + strBase + QStringLiteral(".js"), strPreview + strBase + QStringLiteral(".css")};
}

namespace {

// A history list edited entry by entry as removeAll and append would, each
// step without a walk over the list; the list gets its new entries, in
// order, when the edit ends (whichever way the move ends).
class HistoryEdit
{
public:
    explicit HistoryEdit(QStringList& lsHistory) : m_lsHistory(lsHistory)
    {
        for (const QString& strEntry : qAsConst(lsHistory))
            append(strEntry);
    }
    ~HistoryEdit()
    {
        QStringList lsKept;
        lsKept.reserve(m_vecEntries.size());
        for (int i = 0; i < m_vecEntries.size(); ++i) {
            if (m_vecKept.at(i))
                lsKept.append(m_vecEntries.at(i));
        }
        m_lsHistory = lsKept;
    }
    HistoryEdit(const HistoryEdit&) = delete;
    HistoryEdit& operator=(const HistoryEdit&) = delete;

    void removeAll(const QString& strEntry)
    {
        for (int i : m_hashPlaces.take(strEntry))
            m_vecKept[i] = false;
    }
    void append(const QString& strEntry)
    {
        m_hashPlaces[strEntry].append(m_vecEntries.size());
        m_vecEntries.append(strEntry);
        m_vecKept.append(true);
    }

private:
    QStringList& m_lsHistory;
    QVector<QString> m_vecEntries;
    QVector<bool> m_vecKept;
    QHash<QString, QVector<int>> m_hashPlaces;
};

} // namespace

bool moveProject(MUProjectMove& move)
{
    const QString strTitle = QString::fromLatin1(kProductName);
    const QString strSource = QFileInfo(move.m_strSource).absoluteFilePath();
    const QString strTarget = QFileInfo(move.m_strTarget).absoluteFilePath();
    const QString strSourceDir = QFileInfo(strSource).absolutePath();
    const QString strTargetDir = QFileInfo(strTarget).absolutePath();

    if (!QFileInfo(strTargetDir).isDir()) {
        MUFileFailure::ofErrno(strTargetDir, QFileInfo::exists(strTargetDir) ? ENOTDIR : ENOENT)
            .told(projectFileTr("The destination directory is invalid."))
            .report();
        return false;
    }
    // Onto its own place (a new project is made in its folder before its
    // first save) there is nothing to move, and nothing of the source may
    // be cleaned up: it is the target.
    if (QDir::cleanPath(strSource) == QDir::cleanPath(strTarget))
        return move.m_fnSaveInPlace && move.m_fnSaveInPlace();
    if (QFileInfo::exists(strTarget)) {
        if (MUPromptService::question(
                strTitle, projectFileTr("The selected folder has an existing project.\nDo you want to overwrite?"),
                MUPrompt::Buttons(MUPrompt::Yes | MUPrompt::No), MUPrompt::Yes)
            != MUPrompt::Yes)
            return false;
        if (move.m_fnIsOpenElsewhere && move.m_fnIsOpenElsewhere(strTarget)) {
            MUPromptService::information(strTitle, projectFileTr("Cannot overwrite an opening project!"));
            return false;
        }
        // The existing project is replaced only once this one is written.
    }

    // The project's files are copied before anything else is touched, into
    // a folder of the move's own beside the target, behind one progress
    // the author can abort: an abort or a failed copy leaves both places
    // as they were. They move into place once the project is saved.
    const QString strR0 = resourceFolderName(strSource);
    const QString strR1 = resourceFolderName(strTarget);
    struct Staged {
        QString strFrom;
        QString strTo;
        qint64 nSize = 0;
        QDateTime modified;
    };
    QList<Staged> lsStaged;
    {
        QSet<QString> setPreviews;
        for (const QString& strPreview : previewHistoryEntries(strSource))
            setPreviews.insert(strPreview);
        const QStringList lsHistoryNow = move.m_plsHistory ? *move.m_plsHistory : QStringList();
        for (const QString& strEntry : lsHistoryNow) {
            if (setPreviews.contains(strEntry))
                continue;
            QString strNewEntry = strEntry;
            if (strEntry.startsWith(strR0 + QLatin1Char('/'), Qt::CaseInsensitive))
                strNewEntry = strR1 + strEntry.mid(strR0.size());
            Staged staged;
            if (!IUtils::safeRelativePath(strSourceDir, strEntry, &staged.strFrom)
                || !IUtils::safeRelativePath(strTargetDir, strNewEntry, &staged.strTo)
                || QDir::cleanPath(staged.strFrom) == QDir::cleanPath(staged.strTo))
                continue;
            const QFileInfo from(staged.strFrom);
            if (!from.isFile())
                continue;
            staged.nSize = from.size();
            staged.modified = from.lastModified();
            lsStaged << staged;
        }
    }
    // The copies go into a private folder of the act beside the target,
    // which goes when the move ends, whichever way: after a long copy off
    // the main thread.
    struct Staging {
        std::unique_ptr<MULongTask::Act> pAct;
        std::unique_ptr<MUPrivateFolder> pFolder;
        ~Staging()
        {
            if (pFolder)
                pFolder->removeAfter(*pAct);
        }
    } staging;
    if (!lsStaged.isEmpty()) {
        qint64 nUnits = 0;
        for (const Staged& staged : qAsConst(lsStaged))
            nUnits += MULongTask::units(staged.nSize, 1);
        staging.pAct.reset(new MULongTask::Act(projectFileTr("Saving project..."), projectFileTr("Abort"), nUnits,
                                               MUProgressSink::minimumBytesToShow()));
        staging.pFolder.reset(new MUPrivateFolder(strTargetDir, QStringLiteral("save")));
        if (!staging.pFolder->isValid()) {
            staging.pAct->end();
            MUFileFailure{projectFileTr("Error when saving resource file."), strTargetDir,
                          staging.pFolder->errorString()}
                .report();
            return false;
        }
        const QString strStaging = staging.pFolder->path();
        MUFileFailure copyFailure;
        bool bCopied = false;
        staging.pAct->run([&](MULongTask::Work& work) {
            bCopied = true;
            for (const Staged& staged : qAsConst(lsStaged)) {
                const QString strRel = QDir(strTargetDir).relativeFilePath(staged.strTo);
                // A received project's link to a file elsewhere is not copied.
                if (!MUSafeWrite::copyFileBelow(strSourceDir, staged.strFrom, strStaging, strRel, &copyFailure,
                                                true, &work)) {
                    bCopied = false;
                    break;
                }
                work.addFile();
            }
        });
        const bool bCancelled = staging.pAct->isCancelled();
        staging.pAct->end();
        if (bCancelled)
            return false;
        if (!bCopied) {
            copyFailure.told(projectFileTr("Error when saving resource file.")).report();
            return false;
        }
    }

    // Keep the project as last saved, so the old place can get it back.
    const QString strOld = oldPath(strSource);
    removeFromItsFolder(strOld);
    const bool bHadSaved = QFileInfo(strSource).isFile();
    MUFileFailure projectFailure;
    if (bHadSaved && !copyFileVerified(strSource, strOld, QString(), &projectFailure)) {
        projectFailure.told(projectFileTr("Could not copy project file.")).report();
        return false;
    }
    if (!move.m_fnSaveInPlace || !move.m_fnSaveInPlace()) {
        removeFromItsFolder(strOld);
        return false;
    }
    if (!copyFileVerified(strSource, strTarget, strTargetDir, &projectFailure)) {
        projectFailure.told(projectFileTr("Could not copy project file.")).report();
        return false;
    }
    removeFromItsFolder(backupPath(strTarget));
    if (move.m_pLocker) {
        move.m_pLocker->unlock(strSource);
        move.m_pLocker->lock(strTarget);
    }

    if (bHadSaved) {
        if (!renameReplacing(strOld, strSource))
            qWarning() << "Cannot put the last saved project back at" << strSource;
    } else {
        removeFromItsFolder(strSource);
    }
    if (move.m_bTemp)
        removeFromItsFolder(strSource);

    MUFileFailure folderFailure;
    if (IUtils::isSafeFileName(strR1) && !MUSafeWrite::makeFolder(strTargetDir, strR1, &folderFailure)) {
        folderFailure.told(projectFileTr("Error when saving resource file.")).report();
        return false;
    }

    QSet<QString> setResources;
    for (const QString& strFile : qAsConst(move.m_lsResourceFiles))
        setResources.insert(QDir::cleanPath(QFileInfo(strFile).absoluteFilePath()));

    QStringList lsDummy;
    QStringList& lsHistory = move.m_plsHistory ? *move.m_plsHistory : lsDummy;
    for (const QString& strPreview : previewHistoryEntries(strSource))
        lsHistory.removeAll(strPreview);

    const QStringList lsEntries = lsHistory;
    HistoryEdit history(lsHistory);
    for (const QString& strEntry : lsEntries) {
        QString strNewEntry = strEntry;
        if (strEntry.startsWith(strR0 + QLatin1Char('/'), Qt::CaseInsensitive))
            strNewEntry = strR1 + strEntry.mid(strR0.size());
        QString strFrom;
        QString strTo;
        if (!IUtils::safeRelativePath(strSourceDir, strEntry, &strFrom)
            || !IUtils::safeRelativePath(strTargetDir, strNewEntry, &strTo)) {
            qWarning() << "File history entry outside the project left behind:" << strEntry;
            history.removeAll(strEntry);
            continue;
        }
        history.removeAll(strEntry);
        history.append(strNewEntry);
        if (QDir::cleanPath(strFrom) == QDir::cleanPath(strTo))
            continue;
        // The copy made before moves into place, unless the save rewrote
        // its file since (a symbol's file): that one is copied afresh.
        auto itStaged = std::find_if(lsStaged.cbegin(), lsStaged.cend(),
                                     [&strFrom](const Staged& staged) { return staged.strFrom == strFrom; });
        const QFileInfo fromNow(strFrom);
        const bool bStagedAsIs = itStaged != lsStaged.cend() && fromNow.size() == itStaged->nSize
            && fromNow.lastModified() == itStaged->modified;
        const QString strRel = QDir(strTargetDir).relativeFilePath(strTo);
        MUFileFailure copyFailure;
        if (bStagedAsIs ? !MUSafeWrite::moveFile(staging.pFolder->path(), strRel, strTargetDir, strRel, &copyFailure)
                        : !MUSafeWrite::copyFileBelow(strSourceDir, strFrom, strTargetDir, strTo, &copyFailure)) {
            copyFailure.told(projectFileTr("Error when saving resource file.")).report();
            return false;
        }
        if (move.m_pLocker) {
            move.m_pLocker->lock(strTo);
            move.m_pLocker->unlock(strFrom);
        }
        bool bKeep = !move.m_bTemp && setResources.contains(QDir::cleanPath(strFrom));
        if (bKeep && move.m_nOldFormat <= 1 && move.m_fnFormat && move.m_fnFormat() >= 2 && move.m_fnIsLegacyCopy
            && move.m_fnIsLegacyCopy(strFrom))
            bKeep = false;
        MUFileFailure removeFailure;
        if (!bKeep && !MUFolderTree::removeFile(strSourceDir, strFrom, &removeFailure))
            qWarning().noquote() << "Cannot remove" << removeFailure.text();
    }

    if (move.m_bTemp && IUtils::isSafeFileName(strR0)) {
        const QString strOldRes = strSourceDir + QLatin1Char('/') + strR0;
        MUFileFailure removeFailure;
        if ((QFileInfo::exists(strOldRes) || MUSafeWrite::isLink(strOldRes))
            && !MUFolderTree::remove(strSourceDir, strR0, &removeFailure))
            qWarning().noquote() << "Cannot remove" << removeFailure.text();
    }
    return true;
}

} // namespace MUProjectFile
