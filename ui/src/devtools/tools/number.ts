// Number tools. Integers are read as exact big integers, so long digit strings keep
// every digit.

const LEADING_INTEGER = /^[+-]?\d+/;
const LEADING_DECIMAL = /^[+-]?(?:\d+(?:\.\d*)?|\.\d+)(?:[eE][+-]?\d+)?/;

function leadingInteger(text: string): bigint {
  const match = LEADING_INTEGER.exec(text.trim());
  if (!match) throw new Error("Invalid number");
  return BigInt(match[0].replace(/^\+/, ""));
}

export function formatNumber(text: string, locale?: string): string {
  const match = LEADING_DECIMAL.exec(text.trim());
  if (!match) throw new Error("Invalid number");
  return new Intl.NumberFormat(locale, { maximumFractionDigits: 3 }).format(Number(match[0]));
}

const ONES = ["", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"];
const TEENS = [
  "ten",
  "eleven",
  "twelve",
  "thirteen",
  "fourteen",
  "fifteen",
  "sixteen",
  "seventeen",
  "eighteen",
  "nineteen",
];
const TENS = ["", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"];

/** Words of 1 to 999,999,999. */
function smallWords(n: number): string {
  if (n < 10) return ONES[n];
  if (n < 20) return TEENS[n - 10];
  if (n < 100) return TENS[Math.floor(n / 10)] + (n % 10 ? " " + ONES[n % 10] : "");
  const [unit, word] =
    n < 1000 ? [100, " hundred"] : n < 1_000_000 ? [1000, " thousand"] : [1_000_000, " million"];
  const head = Math.floor(n / unit);
  const rest = n % unit;
  return smallWords(head) + word + (rest ? " " + smallWords(rest) : "");
}

export function numberToWords(text: string): string {
  const match = LEADING_INTEGER.exec(text.trim());
  if (!match) throw new Error("Invalid number");
  const digits = match[0].replace(/^[+-]/, "").replace(/^0+/, "");
  if (digits === "") return "zero";
  // Groups of nine digits from the right: each one further left is counted in
  // billions of the next, so the count of billions is itself put into words.
  const head = digits.length % 9 || 9;
  const groups = [Number(digits.slice(0, head))];
  for (let start = head; start < digits.length; start += 9) {
    groups.push(Number(digits.slice(start, start + 9)));
  }
  const words = [smallWords(groups[0])];
  for (const group of groups.slice(1))
    words.push(" billion" + (group ? " " + smallWords(group) : ""));
  return (match[0].startsWith("-") ? "negative " : "") + words.join("");
}

function radixToDec(text: string, prefix: RegExp, digits: RegExp, base: string): string {
  const match = digits.exec(text.trim().replace(prefix, "").trim());
  return match ? BigInt(base + match[0]).toString() : "NaN";
}

export const hexToDec = (text: string): string => radixToDec(text, /^0x/i, /^[0-9a-f]+/i, "0x");

export const binaryToDec = (text: string): string => radixToDec(text, /^0b/i, /^[01]+/, "0b");

function decToRadix(text: string, radix: number, prefix: string): string {
  const n = leadingInteger(text);
  const digits = (n < 0n ? -n : n).toString(radix).toUpperCase();
  return prefix + (n < 0n ? "-" : "") + digits;
}

export const decToHex = (text: string): string => decToRadix(text, 16, "0x");
export const decToBinary = (text: string): string => decToRadix(text, 2, "0b");
