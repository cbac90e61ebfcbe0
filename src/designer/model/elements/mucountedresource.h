#pragma once

#include <QPointer>

class MUResource;
class MUResourceManager;

// The resource an element shows, with the one usage count the element holds
// on it. Storing a resource moves the count from the old resource to the
// new one; detach gives it back and attach takes it again, each at most
// once. The count still held when the holder is destroyed is given back as
// well, unless the resource's manager (and with it the resource) is gone
// already, as at the end of a document.
class MUCountedResource
{
public:
    MUCountedResource() = default;
    MUCountedResource(const MUCountedResource &) = delete;
    MUCountedResource &operator=(const MUCountedResource &) = delete;
    ~MUCountedResource();

    MUResource *get() const { return m_pResource; }
    bool isCounted() const { return m_bCounted; }

    // Releases the old resource's count, counts the new one (when not null)
    // and marks the holder counted.
    void set(MUResource *pResource);
    void attach();
    void detach();

    // Whether pResource may still be touched: pManager exists and still
    // holds it (compared by address; the resource itself may be gone).
    static bool isResourceAlive(const MUResource *pResource, const MUResourceManager *pManager, int nId);

private:
    // Whether the resource may still be touched: its manager exists and
    // still holds it. A resource that had no manager is never touched here.
    bool isAlive() const;

    MUResource *m_pResource = nullptr;
    QPointer<MUResourceManager> m_pManager;
    int m_nId = -1;
    bool m_bCounted = false;
};
