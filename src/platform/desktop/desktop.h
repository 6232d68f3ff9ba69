// Desktop helpers in one include: programs, file dialogs, the opener.
#pragma once
#include "platform/desktop/file_dialog.h"
#include "platform/desktop/opener.h"
#include "platform/desktop/process.h"
