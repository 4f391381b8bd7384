// The program's shared headers plus GoogleTest and GoogleMock, for test programs.
#pragma once

#include "code.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
