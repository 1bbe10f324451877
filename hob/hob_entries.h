// The hob modules whose entries the entry table lists.
#pragma once

#include "hob/hob_profile.h"
