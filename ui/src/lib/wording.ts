// Counts and articles as an English sentence writes them.

/** "1 item", "2 items", "0 items". */
export function countOf(count: number, noun: string, plural = `${noun}s`): string {
  return `${count} ${count === 1 ? noun : plural}`;
}

// Letters whose spoken name starts with a vowel sound ("an SSH key", "an NPM token").
const VOWEL_SOUND_LETTERS = new Set("AEFHILMNORSX");
// Words spelled with a vowel that is spoken as a consonant ("a user", "a one-time code").
const CONSONANT_SOUND_START = /^(uni|use|usu|uti|eu|one|once)/i;

/** The indefinite article a label takes: "an AWS Access Key ID", "a GitHub Token". */
export function articleFor(label: string): "a" | "an" {
  const word = label.trim().split(/[\s-]/)[0] ?? "";
  if (word === "") return "a";
  // An acronym is read letter by letter.
  if (word.length > 1 && /^[A-Z0-9]+$/.test(word)) {
    return VOWEL_SOUND_LETTERS.has(word[0]) ? "an" : "a";
  }
  if (CONSONANT_SOUND_START.test(word)) return "a";
  return /^[aeiou]/i.test(word) ? "an" : "a";
}

/** The label with its article: "an AWS Access Key ID". */
export function withArticle(label: string): string {
  return `${articleFor(label)} ${label}`;
}
