#pragma once

#include <QByteArray>
#include <QHash>

// A small HTTP/1.1 server layer on QTcpServer. Requests are parsed by the
// system's http-parser library; responses are framed here (content-length
// or chunked), with keep-alive and HEAD handled by the layer.
namespace qhttp {

// Header names are kept in lower case.
using THeaderHash = QHash<QByteArray, QByteArray>;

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
