// Generators; they ignore their input. Identifiers come from the secure random source.

export const generateUUID = (): string => crypto.randomUUID();

export const generateMultipleUUIDs = (n: number): string =>
  Array.from({ length: n }, generateUUID).join("\n");

const NANOID_ALPHABET = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

export function generateNanoID(length = 21): string {
  const bytes = crypto.getRandomValues(new Uint8Array(length));
  return Array.from(bytes, (b) => NANOID_ALPHABET[b % 62]).join("");
}

export const loremWords = (
  "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor incididunt ut " +
  "labore et dolore magna aliqua enim ad minim veniam quis nostrud exercitation ullamco laboris " +
  "nisi aliquip ex ea commodo consequat duis aute irure in reprehenderit voluptate velit esse " +
  "cillum fugiat nulla pariatur excepteur sint occaecat cupidatat non proident sunt culpa qui " +
  "officia deserunt mollit anim id est laborum"
).split(" ");

export function generateLoremIpsum(paragraphs: number, random: () => number = Math.random): string {
  const sentence = () => {
    const count = 8 + Math.floor(random() * 12);
    const words = Array.from(
      { length: count },
      () => loremWords[Math.floor(random() * loremWords.length)],
    );
    const text = words.join(" ");
    return text[0].toUpperCase() + text.slice(1) + ".";
  };
  const paragraph = () => Array.from({ length: 4 + Math.floor(random() * 4) }, sentence).join(" ");
  return Array.from({ length: paragraphs }, paragraph).join("\n\n");
}
