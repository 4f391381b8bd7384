import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { Badge } from "./badge";
import { Button } from "./button";
import { Spinner } from "./feedback";
import { Kbd } from "./kbd";

afterEach(cleanup);

describe("primitives", () => {
  it.each([
    { name: "a default button", element: <Button>Go</Button>, slot: "button", variant: "default", size: "default" },
    { name: "a ghost icon button", element: <Button variant="ghost" size="icon-sm">Go</Button>, slot: "button", variant: "ghost", size: "icon-sm" },
    { name: "an outline badge", element: <Badge variant="outline">Go</Badge>, slot: "badge", variant: "outline", size: null },
  ])("$name carries its marks", ({ element, slot, variant, size }) => {
    render(element);
    const root = screen.getByText("Go");
    expect([root.dataset.slot, root.dataset.variant, root.getAttribute("data-size")]).toEqual([slot, variant, size]);
  });

  it("lets extra classes win over the primitive's own", () => {
    render(<Button className="h-12">Go</Button>);
    const classes = screen.getByText("Go").className.split(" ");
    expect(classes).toContain("h-12");
    expect(classes).not.toContain("h-8");
  });

  it("renders its look onto a child with asChild", () => {
    render(
      <Button asChild variant="link">
        <a href="https://example.com">Go</a>
      </Button>,
    );
    expect(screen.getByRole("link").dataset.slot).toBe("button");
  });

  it("the spinner is a status named Loading", () => {
    render(<Spinner />);
    expect(screen.getByRole("status", { name: "Loading" })).toBeTruthy();
  });

  it("the key hint is a kbd element", () => {
    render(<Kbd>Ctrl</Kbd>);
    expect(screen.getByText("Ctrl").tagName).toBe("KBD");
  });
});
