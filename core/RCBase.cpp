/*
 * Atomic count. fetch_sub returns the old value, so only the release that sees 1 deletes.
 */
#include "core/RCBase.h"

namespace vorel {

void RCBase::addRef()
{
    refCount.fetch_add(1);
}

void RCBase::release()
{
    if (refCount.fetch_sub(1) == 1)
        delete this;
}

} // namespace vorel
