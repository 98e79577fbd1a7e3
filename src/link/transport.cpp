/*
 * Provides the out-of-line definition of the abstract link's destructor.
 */
#include "link/transport.h"

Transport::~Transport() = default;
