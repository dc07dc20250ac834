import { describe, expect, it } from "vitest";
import { looksLikeQuestion, shouldEnterAIMode } from "./searchHeuristics";

describe("AI mode heuristics", () => {
  it.each<[string, boolean]>([
    ["find the json from yesterday", true],
    ["Show me tokens", true],
    ["  where is it", true],
    ["search for keys", true],
    ["look for the url", true],
    ["the one with numbers", true],
    ["that api key", true],
    ["getter", true],
    ["api key from today", true],
    ["copied RECENTLY", true],
    ["a list last week", true],
    ["earlier stuff", true],
    ["json with the users", true],
    ["text from the mail", true],
    ["notes about the launch", true],
    ["lines containing foo", true],
    ["is this it?", true],
    ["plain words here", false],
    ["user@example.com", false],
  ])("%j looks like a question: %s", (text, expected) => {
    expect(looksLikeQuestion(text)).toBe(expected);
  });

  it.each<[string, boolean, boolean]>([
    ["find json", true, false], // 9 characters
    ["find jsons!", true, true], // 11 characters
    ["find the json from yesterday", false, false],
    ["plain words here", true, false],
  ])("%j with the model available=%s enters AI mode: %s", (text, available, expected) => {
    expect(shouldEnterAIMode(text, available)).toBe(expected);
  });
});
