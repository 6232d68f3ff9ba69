// The JSON layer in one include: values, the lenient reader and the writer.
#pragma once
#include "platform/json/reader.h"
#include "platform/json/value.h"
#include "platform/json/writer.h"
