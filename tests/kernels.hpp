// Every batch kernel this processor runs, best first, for tests that force
// each in turn: the kernels whose predicate holds, as the choice of the
// public functions takes them (batch/kernel_choice.cpp).
#ifndef VORQUEN_TESTS_KERNELS_HPP
#define VORQUEN_TESTS_KERNELS_HPP

#include <vector>

#include "batch/kernel_blocks.hpp"

inline std::vector<const vorquen::batch::Kernel*> AllKernels() {
  const vorquen::batch::KernelList list = vorquen::batch::Kernels();
  std::vector<const vorquen::batch::Kernel*> kernels;
  for (int k = 0; k < list.count; ++k) {
    if (list.kernels[k].runs()) kernels.push_back(&list.kernels[k]);
  }
  return kernels;
}

#endif  // VORQUEN_TESTS_KERNELS_HPP
