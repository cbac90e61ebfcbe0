/*
 * Sends an open file through an HTTP response in a loop driven by signals: readNextBlock() writes
 * one block, and the response's allBytesWritten() calls it again until the range or the file ends.
 * The reader owns the file but only borrows the response and the connection, so it watches for
 * their destruction and clears its pointers.
 */
#include "export/muhttpfilereader.h"

#include "export/qhttp/qhttpconnection.h"
#include "export/qhttp/qhttprequest.h"
#include "export/qhttp/qhttpresponse.h"

#include <QFile>

using qhttp::server::QHttpConnection;
using qhttp::server::QHttpRequest;
using qhttp::server::QHttpResponse;

MUHttpFileReader::MUHttpFileReader(QObject* pParent, QFile* pFile, QHttpRequest* pRequest,
                                   QHttpResponse* pResponse, qint64 nBytes)
    : QObject(pParent)
    , m_pFile(pFile)
    , m_pResponse(pResponse)
    , m_pConnection(pRequest ? pRequest->connection() : nullptr)
    , m_nBytesLeft(nBytes)
{
    if (m_pResponse) {
        connect(m_pResponse, &QHttpResponse::allBytesWritten, this, &MUHttpFileReader::readNextBlock);
        connect(m_pResponse, &QObject::destroyed, this, &MUHttpFileReader::objectDestroyed);
    }
    if (m_pConnection) {
        connect(m_pConnection, &QHttpConnection::disconnected, this, &MUHttpFileReader::connectionClosed);
        connect(m_pConnection, &QObject::destroyed, this, &MUHttpFileReader::objectDestroyed);
    }
    if (m_pFile)
        connect(m_pFile, &QObject::destroyed, this, &MUHttpFileReader::objectDestroyed);
}

MUHttpFileReader::~MUHttpFileReader()
{
    cleanup();
}

void MUHttpFileReader::start()
{
    readNextBlock();
}

void MUHttpFileReader::readNextBlock()
{
    if (!m_pFile)
        return;
    // Unsigned on purpose: -1 (to the end) always takes a whole block.
    const qint64 nBlock = quint64(m_nBytesLeft) < quint64(BlockSize) ? m_nBytesLeft : BlockSize;
    qint64 nRead = 0;
    if (nBlock > 0) {
        // The buffer is sized on the first read only: 10 bytes left in the file give 4096, 5 MiB
        // give one BlockSize.
        if (m_baBlock.isEmpty()) {
            // No bigger than the file needs: a small file gets a small buffer.
            const qint64 nInFile = m_pFile->size() - m_pFile->pos();
            m_baBlock.resize(int(qBound<qint64>(4096, nInFile, BlockSize)));
        }
        // A failed read returns -1, which becomes 0 and ends the answer like the end of the file.
        nRead = qMax<qint64>(0, m_pFile->read(m_baBlock.data(), qMin<qint64>(nBlock, m_baBlock.size())));
    }
    // fromRawData() copies nothing, so m_baBlock must stay unchanged until these bytes have gone
    // out.
    if (nRead > 0 && m_pResponse)
        m_pResponse->write(QByteArray::fromRawData(m_baBlock.constData(), int(nRead)));
    if (m_nBytesLeft >= 0)
        m_nBytesLeft -= nRead;
    // A range of 1572864 bytes leaves 524288 after the first block and 0 after the second, which
    // ends it at once. With -1 the count never moves, and a further call that reads nothing ends
    // the answer.
    if (nRead > 0 && m_nBytesLeft != 0)
        return; // allBytesWritten() brings the next call
    if (m_pResponse)
        m_pResponse->end();
    cleanup();
    deleteLater();
}

void MUHttpFileReader::connectionClosed()
{
    cleanup();
    deleteLater();
}

void MUHttpFileReader::objectDestroyed(QObject* pObj)
{
    // Only addresses are compared: when destroyed() arrives, the derived part of the object is
    // already gone.
    if (pObj == m_pResponse)
        m_pResponse = nullptr;
    else if (pObj == m_pConnection)
        m_pConnection = nullptr;
    else if (pObj == m_pFile)
        m_pFile = nullptr;
}

// May run more than once, as the destructor calls it again after deleteLater(); the cleared
// pointers make the repeat do nothing. Signals are cut before the file is deleted, so its
// destroyed() does not come back here.
void MUHttpFileReader::cleanup()
{
    if (m_pResponse) {
        disconnect(m_pResponse, nullptr, this, nullptr);
        m_pResponse = nullptr;
    }
    if (m_pConnection) {
        disconnect(m_pConnection, nullptr, this, nullptr);
        m_pConnection = nullptr;
    }
    if (m_pFile) {
        disconnect(m_pFile, nullptr, this, nullptr);
        m_pFile->close();
        delete m_pFile;
        m_pFile = nullptr;
    }
}
