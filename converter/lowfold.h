// The converter's main routine.
#pragma once

[[noreturn]] void RunLowfold();
