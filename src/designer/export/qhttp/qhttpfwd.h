#pragma once

#include <QByteArray>
#include <QHash>

// A small HTTP/1.1 server layer on QTcpServer. Requests are parsed by the
// system's http-parser library; responses are framed here (content-length
// or chunked), with keep-alive and HEAD handled by the layer.
namespace qhttp {

// Header names are kept in lower case.
using THeaderHash = QHash<QByteArray, QByteArray>;

// A header name as it is kept and looked up: lowered as
// QByteArray::toLower() lowers (Latin-1). A name with nothing to lower is
// shared, not copied: most names arrive and are asked for in lower case.
inline QByteArray headerKey(const QByteArray& baName)
{
    for (char c : baName) {
        const uchar u = uchar(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7))
            return baName.toLower();
    }
    return baName;
}

enum THttpMethod : int {
    EHTTP_OTHER = -1,
    EHTTP_DELETE = 0,
    EHTTP_GET = 1,
    EHTTP_HEAD = 2,
    EHTTP_POST = 3,
    EHTTP_PUT = 4,
    EHTTP_OPTIONS = 6,
};

enum TStatusCode : int {
    ESTATUS_OK = 200,
    ESTATUS_PARTIAL_CONTENT = 206,
    ESTATUS_BAD_REQUEST = 400,
    ESTATUS_FORBIDDEN = 403,
    ESTATUS_NOT_FOUND = 404,
    ESTATUS_REQUEST_HEADER_FIELDS_TOO_LARGE = 431,
    ESTATUS_INTERNAL_SERVER_ERROR = 500,
    ESTATUS_NOT_IMPLEMENTED = 501,
};

namespace server {
class QHttpServer;
class QHttpConnection;
class QHttpRequest;
class QHttpResponse;
} // namespace server

} // namespace qhttp
