import type { ComponentProps } from "react";
import { cn } from "./cn";

/**
 * A name on at most two lines, broken between words only, taking the width it
 * is given: a name that needs more than two lines ends in the clamp's ellipsis,
 * a word wider than its line ends in an ellipsis of its own, and a name that
 * fits shows whole.
 *
 * Drawn by the style alone, without measuring, so a list of names costs one
 * layout whatever its length. The name stays one run of plain text: WebKit's
 * line clamp draws false ellipses over boxes inside it. The text keeps the
 * whole name, so its accessible name does too.
 */
export function ClampedName({ name, className, ...props }: { name: string } & ComponentProps<"span">) {
  return (
    <span className={cn("line-clamp-2 break-normal text-ellipsis", className)} {...props}>
      {name}
    </span>
  );
}
