-- SPDX-License-Identifier: MIT
-- The counter of counter.v in nine-valued logic: q steps by 3 on each rising
-- edge; w cycles through H, L, W and -; u is U until the first count. With
-- with_reset, a reset that ends at 22 ns holds q at 0 and u at U.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

entity tb is
  generic (with_reset : boolean := true);
end entity;

architecture sim of tb is
  signal clk : std_logic := '0';
  signal rst : std_logic := '1';
  signal q : unsigned(6 downto 0) := (others => '0');
  signal w, u : std_logic := 'U';
  signal phase : natural := 0;
begin
  clk <= not clk after 5 ns when now < 3020 ns;
  rst <= '0' after 22 ns when with_reset else '0';

  process (clk)
    constant levels : std_logic_vector(0 to 3) := "HLW-";
  begin
    if rising_edge(clk) then
      if rst = '1' then
        q <= (others => '0');
      else
        q <= q + 3;
        w <= levels(phase);
        phase <= (phase + 1) mod 4;
        u <= '1';
      end if;
    end if;
  end process;
end architecture;
