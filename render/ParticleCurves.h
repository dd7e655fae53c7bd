// Easing curves that only particle tracks use; nothing clamps their input.
#pragma once

float OneEase(double t);   // 1 for every t
float RSin2Ease(double t); // |sin 2 pi t|: two humps over 0..1
float RSin3Ease(double t); // three humps
float RSin4Ease(double t); // four humps
float FlickerEase(double t); // |sin 10 pi t|: five flickers over 0..1
