#pragma once

// Open descriptors of this process, to show that none is left behind.
int OpenDescriptorCount();
