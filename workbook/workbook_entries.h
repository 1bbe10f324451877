// The workbook-interface modules whose entries the entry table lists.
#pragma once

#include "workbook/take_over_commands.h"
#include "workbook/thickness_labels.h"
#include "workbook/workbook_events.h"
