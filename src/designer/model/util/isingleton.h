#pragma once

#include <QAtomicPointer>
#include <QMutex>

#include <type_traits>
#include <utility>

// Lazily created, one-per-type instance.
//
//   class MUFoo : public QObject, public ISingleton<MUFoo> { friend class ISingleton<MUFoo>; ... };
//   MUFoo* p = MUFoo::getInstance();
//
// A type whose instance needs constructor arguments (a parent window, window
// flags) declares `static T* createSingletonInstance()`; otherwise the default
// constructor is used.
//
// Creation is double-checked on an atomic pointer (acquire on read, release on
// publish) under a per-type mutex, so a first use from several threads yields
// one instance. The pointer is cleared from ~ISingleton as well, so it never
// dangles when the object is deleted some other way (for example by the Qt
// parent it was given); the next getInstance() then creates a new instance.
template <typename T>
class ISingleton
{
public:
    static T* getInstance()
    {
        T* pInstance = s_pInstance.loadAcquire();
        if (pInstance)
            return pInstance;
        QMutexLocker locker(&s_mutex);
        pInstance = s_pInstance.loadRelaxed();
        if (!pInstance) {
            pInstance = create();
            s_pBase = static_cast<ISingleton<T>*>(pInstance);
            s_pInstance.storeRelease(pInstance);
        }
        return pInstance;
    }

    // Deletes the instance, if any, and forgets it. The object is deleted
    // outside the lock so that its destructor may use other singletons.
    static void destroyInstance()
    {
        T* pInstance = nullptr;
        {
            QMutexLocker locker(&s_mutex);
            pInstance = s_pInstance.fetchAndStoreOrdered(nullptr);
            s_pBase = nullptr;
        }
        delete pInstance;
    }

    // True while an instance exists; does not create one.
    static bool hasInstance() { return s_pInstance.loadAcquire() != nullptr; }

    virtual ~ISingleton()
    {
        QMutexLocker locker(&s_mutex);
        if (s_pBase == this) {
            s_pBase = nullptr;
            s_pInstance.storeRelease(nullptr);
        }
    }

protected:
    ISingleton() = default;
    ISingleton(const ISingleton&) = delete;
    ISingleton& operator=(const ISingleton&) = delete;

private:
    template <typename U, typename = void>
    struct HasFactory : std::false_type {};
    template <typename U>
    struct HasFactory<U, std::void_t<decltype(U::createSingletonInstance())>> : std::true_type {};

    static T* create()
    {
        if constexpr (HasFactory<T>::value)
            return T::createSingletonInstance();
        else
            return new T();
    }

    static inline QAtomicPointer<T> s_pInstance;
    // The instance seen as its ISingleton base, taken while it is whole, so
    // that the destructor can recognise it without converting pointers.
    static inline ISingleton<T>* s_pBase = nullptr;
    static inline QBasicMutex s_mutex;
};
