/*
 * Builds a complete second settings table and turns plain numbers into date and time values, so
 * that test rows can write both as short expressions. Tests hand the table to a routine or install
 * it for the whole process. They add a D result to a T result to get a moment, since the day is
 * the whole part and the time of day the fraction.
 */
#pragma once
// Fixtures shared by the formatting and parsing tests: the second settings table and date helpers.
#include "platform/rtl/RtlDates.h"
#include "platform/rtl/RtlFormat.h"

namespace qel::test {

// Decimal ',', thousands '.', "€" after the number with a space, "dd.MM.yyyy", German names and a
// 24-hour clock: catches hard-coded separators, symbols and names.
inline TFormatSettings EuropeanFormatSettings() {
  // Starts from the defaults, so a field not set below, such as TwoDigitYearCenturyWindow, keeps
  // its default.
  TFormatSettings s;
  s.DecimalSeparator = u',';
  s.ThousandSeparator = u'.';
  s.CurrencyString = QString::fromUtf8("€");
  s.CurrencyFormat = 3;  // "1 €"
  s.NegCurrFormat = 8;   // "-1 €"
  s.CurrencyDecimals = 2;
  s.DateSeparator = u'.';
  s.TimeSeparator = u':';
  s.ShortDateFormat = QStringLiteral("dd.MM.yyyy");
  s.LongDateFormat = QStringLiteral("dddd, d. MMMM yyyy");
  s.ShortTimeFormat = QStringLiteral("hh:mm");
  s.LongTimeFormat = QStringLiteral("hh:mm:ss");
  s.TimeAMString = QStringLiteral("vorm.");
  s.TimePMString = QStringLiteral("nachm.");
  s.ShortMonthNames = {QStringLiteral("Jan"), QStringLiteral("Feb"), QString::fromUtf8("Mär"), QStringLiteral("Apr"),
                       QStringLiteral("Mai"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
                       QStringLiteral("Sep"), QStringLiteral("Okt"), QStringLiteral("Nov"), QStringLiteral("Dez")};
  s.LongMonthNames = {QStringLiteral("Januar"),  QStringLiteral("Februar"),  QString::fromUtf8("März"),
                      QStringLiteral("April"),   QStringLiteral("Mai"),      QStringLiteral("Juni"),
                      QStringLiteral("Juli"),    QStringLiteral("August"),   QStringLiteral("September"),
                      QStringLiteral("Oktober"), QStringLiteral("November"), QStringLiteral("Dezember")};
  // Sunday comes first, as in the default table, where index 0 is "Sun".
  s.ShortDayNames = {QStringLiteral("So"), QStringLiteral("Mo"), QStringLiteral("Di"), QStringLiteral("Mi"),
                     QStringLiteral("Do"), QStringLiteral("Fr"), QStringLiteral("Sa")};
  s.LongDayNames = {QStringLiteral("Sonntag"),    QStringLiteral("Montag"),  QStringLiteral("Dienstag"),
                    QStringLiteral("Mittwoch"),   QStringLiteral("Donnerstag"), QStringLiteral("Freitag"),
                    QStringLiteral("Samstag")};
  return s;
}

// Day 0 is 30 December 1899, so D(2024, 3, 5) is 45356.
inline double D(int y, int m, int d) {
  return EncodeDate(static_cast<Word>(y), static_cast<Word>(m), static_cast<Word>(d));
}
// T(6, 0) is 0.25. Before day 0 the time counts away from zero, so 6:00 on 29 December 1899 is
// -1.25, not D + T.
inline double T(int h, int n, int s = 0, int ms = 0) {
  return EncodeTime(static_cast<Word>(h), static_cast<Word>(n), static_cast<Word>(s), static_cast<Word>(ms));
}

} // namespace qel::test
