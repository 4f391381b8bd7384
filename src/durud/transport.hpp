#pragma once

// The amp session's transport interface and the events it hears.
#include "durud/transport/amp_transport.hpp"
#include "durud/transport/transport_event.hpp"
