#pragma once

#include "export/qhttp/qhttpfwd.h"

#include <QObject>

class QFile;

// Streams one opened file into one HTTP response, a block at a time: the
// next block is read only once the previous one has gone out, so a file of
// any size holds at most one block in memory. Owns the file; deletes itself
// when the answer is complete or the connection closes.
class MUHttpFileReader : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 BlockSize = 1048576;

    // nBytes: bytes to send from the file's current position; -1 to the end.
    MUHttpFileReader(QObject* pParent, QFile* pFile, qhttp::server::QHttpRequest* pRequest,
                     qhttp::server::QHttpResponse* pResponse, qint64 nBytes);
    ~MUHttpFileReader() override;

    void start();
    void cleanup();

public slots:
    void readNextBlock();
    void connectionClosed();
    void objectDestroyed(QObject* pObj);

private:
    QFile* m_pFile = nullptr;
    qhttp::server::QHttpResponse* m_pResponse = nullptr;
    qhttp::server::QHttpConnection* m_pConnection = nullptr;
    qint64 m_nBytesLeft = -1;
    // One block, allocated once and reused for every read.
    QByteArray m_baBlock;
};
