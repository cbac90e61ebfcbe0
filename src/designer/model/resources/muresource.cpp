#include "model/resources/muresource.h"

MUResource::MUResource() : m_uuid(QUuid::createUuid()) {}

MUResource::~MUResource() = default;

QString MUResource::getFileName() const
{
    return m_strFileName;
}
