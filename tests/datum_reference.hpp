// The datum step written out from its formulas: each expression in the
// order written, in double arithmetic, with the sine, cosine and
// arctangent correctly rounded by MPFR and the degrees of a result in
// radians rounded once from 256 bits.  The library must agree with it to
// the bit.
#ifndef VORQUEN_TESTS_DATUM_REFERENCE_HPP
#define VORQUEN_TESTS_DATUM_REFERENCE_HPP

#include "datum/datum_step.hpp"

namespace datum_reference {

vorquen::datum::Geodetic FromWgs84(const vorquen::datum::Helmert& to_wgs84,
                                   const vorquen::datum::Geodetic& wgs);
vorquen::datum::Geodetic ToWgs84(const vorquen::datum::Helmert& to_wgs84,
                                 const vorquen::datum::Geodetic& local);

}  // namespace datum_reference

#endif  // VORQUEN_TESTS_DATUM_REFERENCE_HPP
