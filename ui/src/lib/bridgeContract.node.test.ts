// @vitest-environment node
// The bridge contract: every typed wrapper in native.ts's `commands` calls a
// command of the native command table with exactly its argument keys, each of
// the JSON type the table declares. The table is what `quillory commands --json`
// prints; the native build writes it to build/commands.json (QUILLORY_COMMANDS_JSON
// names another file).
import { describe, expect, it } from "vitest";
import fs from "node:fs";
import path from "node:path";
import ts from "typescript";

const UI = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../..");
const TABLE_FILE =
  process.env.QUILLORY_COMMANDS_JSON ?? path.join(UI, "..", "build", "commands.json");
const NATIVE = path.join(UI, "src", "lib", "native.ts");

/** A JSON type in JSON Schema's words, as the table writes it. */
interface Schema {
  type: string;
  items?: Schema;
  properties?: Record<string, Schema>;
  required?: string[];
}
type TableArg = Schema & { key: string; required: boolean };
interface TableCommand {
  name: string;
  mode: "sync" | "async";
  args: TableArg[];
}

/** What a wrapper sends: the command's name and each argument key's JSON type. */
interface Call {
  command: string;
  args: Record<string, Schema>;
}

function readTable(): TableCommand[] {
  if (!fs.existsSync(TABLE_FILE)) {
    throw new Error(
      `${TABLE_FILE} is missing: run "make build" (the native build writes the command table there)`,
    );
  }
  return JSON.parse(fs.readFileSync(TABLE_FILE, "utf8")) as TableCommand[];
}

/** The JSON a value of type `type` becomes on the bridge. */
function schemaOf(type: ts.Type, checker: ts.TypeChecker, where: string): Schema {
  if (type.flags & ts.TypeFlags.StringLike) return { type: "string" };
  if (type.flags & ts.TypeFlags.BooleanLike) return { type: "boolean" };
  if (type.flags & ts.TypeFlags.NumberLike) return { type: "number" };
  if (checker.isArrayType(type)) {
    const [item] = checker.getTypeArguments(type as ts.TypeReference);
    return { type: "array", items: schemaOf(item, checker, `${where}[]`) };
  }
  if (type.flags & ts.TypeFlags.Object) {
    const properties: Record<string, Schema> = {};
    const required: string[] = [];
    for (const member of checker.getPropertiesOfType(type)) {
      const memberType = checker.getTypeOfSymbol(member);
      properties[member.name] = schemaOf(memberType, checker, `${where}.${member.name}`);
      if (!(member.flags & ts.SymbolFlags.Optional)) required.push(member.name);
    }
    return { type: "object", properties, required };
  }
  throw new Error(`${where}: ${checker.typeToString(type)} has no JSON type of the table`);
}

/** Each wrapper of `commands` in native.ts, by its name, with the call it makes. */
function wrapperCalls(): Map<string, Call> {
  const program = ts.createProgram([NATIVE], { strict: true, noEmit: true, skipLibCheck: true });
  const checker = program.getTypeChecker();
  const source = program.getSourceFile(NATIVE)!;
  const calls = new Map<string, Call>();
  const visit = (node: ts.Node): void => {
    if (
      ts.isVariableDeclaration(node) &&
      node.name.getText(source) === "commands" &&
      node.initializer &&
      ts.isObjectLiteralExpression(node.initializer)
    ) {
      for (const property of node.initializer.properties) {
        const wrapper = property.name!.getText(source);
        calls.set(wrapper, callIn(property, wrapper));
      }
    }
    ts.forEachChild(node, visit);
  };
  const callIn = (wrapperNode: ts.Node, wrapper: string): Call => {
    let found: Call | null = null;
    const find = (node: ts.Node): void => {
      if (
        ts.isCallExpression(node) &&
        node.expression.getText(source) === "invoke" &&
        ts.isStringLiteral(node.arguments[0])
      ) {
        const args: Record<string, Schema> = {};
        const literal = node.arguments[1];
        if (literal && ts.isObjectLiteralExpression(literal)) {
          for (const member of literal.properties) {
            const key = member.name!.getText(source);
            const value = ts.isShorthandPropertyAssignment(member)
              ? checker.getTypeOfSymbol(checker.getShorthandAssignmentValueSymbol(member)!)
              : checker.getTypeAtLocation(member);
            args[key] = schemaOf(value, checker, `${wrapper}: ${key}`);
          }
        } else if (literal) {
          throw new Error(`${wrapper}: arguments must be an object literal`);
        }
        found = { command: node.arguments[0].text, args };
      }
      ts.forEachChild(node, find);
    };
    find(wrapperNode);
    if (!found) throw new Error(`${wrapper}: calls no command through invoke`);
    return found;
  };
  visit(source);
  return calls;
}

function tableCall(command: TableCommand): Call {
  const args: Record<string, Schema> = {};
  for (const { key, required, ...schema } of command.args) {
    expect(required, `${command.name}: ${key} is required`).toBe(true);
    args[key] = schema;
  }
  return { command: command.name, args };
}

describe("the bridge contract of native.ts", () => {
  const table = readTable();
  const wrappers = wrapperCalls();

  it.each([...wrappers])("%s calls a command of the table with its arguments", (_, call) => {
    const command = table.find((c) => c.name === call.command);
    expect(command, `the table has no command ${call.command}`).toBeDefined();
    expect(call).toEqual(tableCall(command!));
  });

  it("has a wrapper for every command of the table", () => {
    const wrapped = new Set([...wrappers.values()].map((c) => c.command));
    expect(table.map((c) => c.name).filter((name) => !wrapped.has(name))).toEqual([]);
  });
});
